"""Checks the game's sound effects and tune against what the game expects of them."""

import math
import struct
import unittest
import wave

import numpy as np

EFFECTS = {
    # file: (shortest, longest) in seconds
    "data/b.wav": (0.5, 0.9),
    "data/bi.wav": (0.01, 0.1),
    "data/ui-n.wav": (2.0, 2.0),
}
PEAK_LIMIT = 10 ** (-3 / 20) * 32768


def read_wav(path):
    with wave.open(path, "rb") as wav:
        params = wav.getparams()
        samples = np.frombuffer(wav.readframes(params.nframes), "<i2").astype(np.int32)
    return params, samples


class SoundEffects(unittest.TestCase):
    def test_format_length_and_headroom(self):
        for path, (shortest, longest) in EFFECTS.items():
            with self.subTest(path=path):
                params, samples = read_wav(path)
                self.assertEqual((params.nchannels, params.sampwidth, params.framerate), (1, 2, 44100))
                seconds = params.nframes / params.framerate
                self.assertGreaterEqual(seconds, shortest)
                self.assertLessEqual(seconds, longest)
                peak = np.max(np.abs(samples))
                self.assertLessEqual(peak, PEAK_LIMIT, "peaks must stay at or under -3 dBFS")
                self.assertGreater(peak, PEAK_LIMIT / 4, "the effect is nearly silent")

    def test_siren_loops_without_a_click(self):
        _, samples = read_wav("data/ui-n.wav")
        steps = np.abs(np.diff(samples))
        join = abs(int(samples[0]) - int(samples[-1]))
        # The step across the loop point is no larger than the signal's own largest steps.
        self.assertLessEqual(join, np.max(steps))

    def test_explosion_is_deep_and_hit_is_bright(self):
        def centroid(path):
            params, samples = read_wav(path)
            spectrum = np.abs(np.fft.rfft(samples))
            freqs = np.fft.rfftfreq(samples.size, 1 / params.framerate)
            return float(np.sum(freqs * spectrum) / np.sum(spectrum))
        self.assertLess(centroid("data/b.wav"), 1500)
        self.assertGreater(centroid("data/bi.wav"), 1500)


def read_midi(path):
    data = open(path, "rb").read()
    kind, length, fmt, ntracks, division = struct.unpack(">4sIHHH", data[:14])
    tracks, pos = [], 14
    while pos < len(data):
        tag, size = struct.unpack(">4sI", data[pos:pos + 8])
        tracks.append((tag, data[pos + 8:pos + 8 + size]))
        pos += 8 + size
    return kind, fmt, ntracks, division, tracks


def parse_track(body):
    """(tick, status, data bytes) for every event of a track; meta events as (tick, 0xFF, type+data)."""
    events, pos, tick, status = [], 0, 0, 0
    while pos < len(body):
        delta = 0
        while True:
            byte = body[pos]
            pos += 1
            delta = (delta << 7) | (byte & 0x7F)
            if byte < 0x80:
                break
        tick += delta
        if body[pos] >= 0x80:
            status = body[pos]
            pos += 1
        if status == 0xFF:
            meta, size = body[pos], body[pos + 1]
            events.append((tick, 0xFF, bytes([meta]) + body[pos + 2:pos + 2 + size]))
            pos += 2 + size
        else:
            size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            events.append((tick, status, body[pos:pos + size]))
            pos += size
    return events


class Tune(unittest.TestCase):
    def setUp(self):
        self.kind, self.fmt, self.ntracks, self.division, self.tracks = read_midi("data/dadada.mid")
        self.events = [parse_track(body) for _, body in self.tracks]

    def test_format_one_with_lead_bass_and_drums(self):
        self.assertEqual(self.kind, b"MThd")
        self.assertEqual(self.fmt, 1)
        self.assertEqual(self.ntracks, len(self.tracks))
        self.assertTrue(all(tag == b"MTrk" for tag, _ in self.tracks))
        channels = {status & 0x0F for track in self.events for _, status, _ in track
                    if status & 0xF0 == 0x90}
        self.assertIn(9, channels, "drums on channel 10")
        self.assertGreaterEqual(len(channels), 3)
        for track in self.events:
            self.assertEqual(track[-1][1:], (0xFF, b"\x2f"), "every track ends with End of Track")

    def test_length_between_45_and_90_seconds(self):
        tempo = next(e for e in self.events[0] if e[1] == 0xFF and e[2][0] == 0x51)
        microseconds = int.from_bytes(tempo[2][1:], "big")
        last_tick = max(track[-1][0] for track in self.events)
        seconds = last_tick / self.division * microseconds / 1e6
        self.assertGreaterEqual(seconds, 45)
        self.assertLessEqual(seconds, 90)

    def test_every_note_is_released(self):
        for track in self.events:
            held = {}
            for _, status, data in track:
                if status & 0xF0 == 0x90 and data[1] > 0:
                    held[(status & 0x0F, data[0])] = held.get((status & 0x0F, data[0]), 0) + 1
                elif status & 0xF0 == 0x80 or (status & 0xF0 == 0x90 and data[1] == 0):
                    held[(status & 0x0F, data[0])] -= 1
            self.assertTrue(all(count == 0 for count in held.values()))


if __name__ == "__main__":
    unittest.main()
