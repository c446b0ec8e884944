"""Composes the game's tune "dadada.mid": an original, driving arcade piece in E minor.

A Standard MIDI File, format 1, General MIDI: a tempo track, then lead, bass, brass stabs and drums
(channel 10). Intro, theme A, theme B, theme A again, a bridge, the finale and a closing hit; it
plays once, about a minute long.
"""

import struct

TICKS = 480          # per quarter note
EIGHTH = TICKS // 2
BAR = TICKS * 4
TEMPO_BPM = 160

NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9,
        "A#": 10, "B": 11}


def pitch(name):
    """'F#5' -> MIDI note number (C4 = 60)."""
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


# Chords: root of the bass, and the brass voicing.
CHORDS = {
    "Em": ("E", ["E4", "G4", "B4"]),
    "C": ("C", ["E4", "G4", "C5"]),
    "D": ("D", ["D4", "F#4", "A4"]),
    "Bm": ("B", ["D4", "F#4", "B4"]),
    "B": ("B", ["D#4", "F#4", "B4"]),
    "Am": ("A", ["E4", "A4", "C5"]),
}

# The lead, bar by bar: (note or None for a rest, length in eighths); each bar adds up to 8.
THEME_A = [
    [("E5", 2), ("B4", 1), ("E5", 1), ("G5", 2), ("F#5", 1), ("E5", 1)],
    [("G5", 1), ("A5", 1), ("G5", 1), ("E5", 1), ("C5", 2), ("E5", 2)],
    [("F#5", 3), ("A5", 1), ("D6", 2), ("C6", 1), ("A5", 1)],
    [("B5", 4), ("F#5", 2), ("D5", 2)],
    [("E5", 2), ("B4", 1), ("E5", 1), ("G5", 2), ("B5", 1), ("A5", 1)],
    [("G5", 1), ("E5", 1), ("G5", 1), ("C6", 1), ("B5", 2), ("G5", 2)],
    [("A5", 2), ("F#5", 1), ("A5", 1), ("D6", 1), ("E6", 1), ("D6", 1), ("A5", 1)],
    [("F#5", 6), (None, 2)],
]
THEME_B = [
    [("E5", 1), ("G5", 1), ("C6", 2), ("B5", 1), ("C6", 1), ("E6", 2)],
    [("D6", 3), ("C6", 1), ("B5", 2), ("A5", 2)],
    [("B5", 1), ("G5", 1), ("E5", 1), ("G5", 1), ("B5", 1), ("E6", 1), ("D6", 1), ("B5", 1)],
    [("E6", 4), (None, 2), ("B5", 1), ("D6", 1)],
    [("E6", 2), ("D6", 1), ("C6", 1), ("G5", 2), ("E5", 2)],
    [("F#5", 1), ("A5", 1), ("D6", 2), ("F#6", 2), ("E6", 1), ("D6", 1)],
    [("D#6", 3), ("B5", 1), ("F#5", 2), ("A5", 2)],
    [("B5", 4), ("D#6", 2), ("F#6", 2)],
]
BRIDGE = [
    [("A5", 6), ("C6", 2)],
    [("B5", 6), ("D6", 2)],
    [("E6", 4), ("D6", 2), ("C6", 2)],
    [("D6", 1), ("C6", 1), ("B5", 1), ("A5", 1), ("F#5", 2), ("A5", 2)],
]
FINALE = [
    [("E6", 2), ("B5", 1), ("E6", 1), ("G6", 2), ("F#6", 1), ("E6", 1)],
    [("G6", 1), ("E6", 1), ("C6", 1), ("E6", 1), ("G6", 2), ("C6", 2)],
    [("F#6", 2), ("A6", 2), ("F#6", 2), ("D6", 2)],
    [("D#6", 2), ("F#6", 2), ("B6", 4)],
]
REST_BAR = [(None, 8)]

# (chords, lead bars, section style) in playing order.
SECTIONS = [
    (["Em", "Em", "C", "D"], [REST_BAR] * 4, "intro"),
    (["Em", "C", "D", "Bm", "Em", "C", "D", "D"], THEME_A, "drive"),
    (["C", "D", "Em", "Em", "C", "D", "B", "B"], THEME_B, "drive"),
    (["Em", "C", "D", "Bm", "Em", "C", "D", "D"], THEME_A, "drive"),
    (["Am", "Bm", "C", "D"], BRIDGE, "half"),
    (["Em", "C", "D", "B"], FINALE, "drive"),
    (["Em"], [[("E6", 8)]], "ending"),
]

LEAD, BASS, BRASS, DRUMS = 0, 1, 2, 9
KICK, SNARE, HAT, OPEN_HAT, CRASH, TOM_LOW, TOM_MID, TOM_HIGH = 36, 38, 42, 46, 49, 45, 47, 50


class Track:
    def __init__(self, name, channel=None, program=None):
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons at one tick
        self.name = name
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))

    def note(self, channel, start, length, note, velocity):
        self.events.append((start, 2, bytes([0x90 | channel, note, velocity])))
        self.events.append((start + length, 1, bytes([0x80 | channel, note, 0])))

    def encode(self):
        data = bytearray(b"\x00\xff\x03" + vlq(len(self.name)) + self.name.encode())
        now = 0
        for tick, _, event in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            data += vlq(tick - now) + event
            now = tick
        data += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def write_lead(track, start, bars):
    tick = start
    for bar in bars:
        for name, eighths in bar:
            length = eighths * EIGHTH
            if name:
                track.note(LEAD, tick, length - 30, pitch(name), 104)
            tick += length


def write_bass(track, bar_start, chord, style):
    root = NOTE[CHORDS[chord][0]] + 36  # octave 2
    if root > 43:
        root -= 12
    if style == "ending":
        track.note(BASS, bar_start, BAR * 2 - 60, root, 112)
        return
    if style == "half":
        for beat in range(4):
            track.note(BASS, bar_start + beat * TICKS, TICKS - 40, root, 100)
        return
    for step in range(8):
        octave = 12 if step in (3, 7) else 0
        track.note(BASS, bar_start + step * EIGHTH, EIGHTH - 30, root + octave, 108 if step % 2 == 0 else 92)


def write_brass(track, bar_start, chord, style):
    voicing = [pitch(n) for n in CHORDS[chord][1]]
    if style == "ending":
        hits = [(0, BAR * 2 - 60)]
    elif style == "intro":
        hits = [(0, EIGHTH), (3 * EIGHTH, EIGHTH), (6 * EIGHTH, 2 * EIGHTH - 40)]
    elif style == "half":
        hits = [(0, BAR - 60)]
    else:
        hits = [(0, 3 * EIGHTH - 40), (3 * EIGHTH, 3 * EIGHTH - 40), (6 * EIGHTH, 2 * EIGHTH - 40)]
    for offset, length in hits:
        for note in voicing:
            track.note(BRASS, bar_start + offset, length, note, 78)


def write_drums(track, bar_start, style, bar_index, section_bars, first_bar):
    def hit(offset, note, velocity):
        track.note(DRUMS, bar_start + offset, EIGHTH // 2, note, velocity)

    if first_bar:
        hit(0, CRASH, 110)
    if style == "ending":
        hit(0, KICK, 120)
        hit(0, CRASH, 120)
        return
    last_bar = bar_index == section_bars - 1
    if style == "intro" and bar_index < 2:
        for step in range(8):
            hit(step * EIGHTH, HAT, 70 + 10 * (step % 2 == 0))
        hit(0, KICK, 100)
        hit(4 * EIGHTH, KICK, 100)
        return
    for step in range(8):
        if not (last_bar and step >= 4):
            hit(step * EIGHTH, OPEN_HAT if (style == "half" and step % 2 == 1) else HAT,
                84 if step % 2 == 0 else 64)
    kicks = [0, 4] if style == "half" else [0, 3, 4]
    snares = [4] if style == "half" else [2, 6]
    for step in kicks:
        hit(step * EIGHTH, KICK, 112)
    for step in snares:
        if not (last_bar and step >= 4):
            hit(step * EIGHTH, SNARE, 108)
    if last_bar:
        # A fill into the next section: sixteenths down the toms.
        fill = [SNARE, SNARE, TOM_HIGH, TOM_HIGH, TOM_MID, TOM_MID, TOM_LOW, TOM_LOW]
        for i, note in enumerate(fill):
            track.note(DRUMS, bar_start + 2 * TICKS + i * (TICKS // 4), TICKS // 8, note, 90 + 3 * i)


def compose():
    tempo = Track("Varnox theme")
    tempo.events.append((0, 0, b"\xff\x51\x03" + struct.pack(">I", 60_000_000 // TEMPO_BPM)[1:]))
    tempo.events.append((0, 0, b"\xff\x58\x04\x04\x02\x18\x08"))
    lead = Track("Lead", LEAD, 81)    # sawtooth lead
    bass = Track("Bass", BASS, 38)    # synth bass
    brass = Track("Brass", BRASS, 62)  # synth brass
    drums = Track("Drums")
    bar_start = 0
    for chords, bars, style in SECTIONS:
        write_lead(lead, bar_start, bars)
        for index, chord in enumerate(chords):
            start = bar_start + index * BAR
            write_bass(bass, start, chord, style)
            write_brass(brass, start, chord, style)
            write_drums(drums, start, style, index, len(chords), index == 0)
        bar_start += len(chords) * BAR
    # Let the last hit ring for a bar before the end of the tempo track.
    tempo.events.append((bar_start + BAR, 0, b"\xff\x01\x00"))
    tracks = [tempo, lead, bass, brass, drums]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    return header + b"".join(t.encode() for t in tracks)


def main():
    with open("data/dadada.mid", "wb") as out:
        out.write(compose())


if __name__ == "__main__":
    main()
