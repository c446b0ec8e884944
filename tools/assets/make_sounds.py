"""Synthesises the game's three sound effects: explosion, hit tick and warning siren.

16-bit PCM mono WAV at 44.1 kHz, peaks at or under -3 dBFS so that three overlapping copies of one
effect stay clean. Noise comes from a seeded generator, so every run writes the same bytes.
"""

import wave

import numpy as np

RATE = 44100
PEAK = 10 ** (-3.2 / 20)  # a little under -3 dBFS


def write_wav(path, samples):
    samples = samples / np.max(np.abs(samples)) * PEAK
    pcm = np.round(samples * 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def one_pole_lowpass(signal, cutoff):
    """A simple smoothing filter whose cutoff (Hz) may change per sample."""
    cutoff = np.broadcast_to(cutoff, signal.shape)
    alpha = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    out = np.empty_like(signal)
    state = 0.0
    for i, (x, a) in enumerate(zip(signal, alpha)):
        state += a * (x - state)
        out[i] = state
    return out


def explosion():
    """A deep, noisy boom: a falling thump under filtered noise that darkens as it fades."""
    seconds = 0.72
    t = np.arange(int(RATE * seconds)) / RATE
    rng = np.random.RandomState(7)
    noise = rng.uniform(-1.0, 1.0, t.size)
    # Crackle: sparse bursts early on.
    crackle = rng.uniform(-1.0, 1.0, t.size) * (rng.uniform(0, 1, t.size) > 0.985) * np.exp(-t * 9)
    rumble = one_pole_lowpass(noise, 1100 * np.exp(-t * 6) + 80)
    rumble = one_pole_lowpass(rumble, 600 * np.exp(-t * 3) + 70)
    thump_freq = 95 * np.exp(-t * 4) + 38
    thump = np.sin(2 * np.pi * np.cumsum(thump_freq) / RATE)
    attack = np.minimum(1.0, t / 0.004)
    crackle = one_pole_lowpass(crackle, 2500)
    body = (4.0 * rumble + 0.9 * thump * np.exp(-t * 6) + 0.8 * crackle)
    envelope = attack * np.exp(-t * 5.2) * (1 - t / seconds) ** 0.5
    return one_pole_lowpass(np.tanh(1.6 * body * envelope), 2200)


def hit_tick():
    """A short, bright metallic tick."""
    seconds = 0.06
    t = np.arange(int(RATE * seconds)) / RATE
    rng = np.random.RandomState(11)
    freq = 2600 * np.exp(-t * 18) + 1400
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    tone = np.sign(np.sin(phase)) * 0.55 + np.sin(phase * 2.01) * 0.3
    click = rng.uniform(-1, 1, t.size) * np.exp(-t * 300)
    envelope = np.minimum(1.0, t / 0.001) * np.exp(-t * 75)
    return (tone + click) * envelope


def siren():
    """A wailing siren that loops seamlessly over its two seconds.

    The pitch swings around a centre of 850 Hz once a second; over two seconds every partial makes
    a whole number of cycles and the sweep returns to its start, so the loop point has no click.
    """
    seconds = 2.0
    t = np.arange(int(RATE * seconds)) / RATE
    centre, swing, period = 850.0, 260.0, 1.0
    phase = 2 * np.pi * (centre * t - swing * period / (2 * np.pi) * np.cos(2 * np.pi * t / period))
    phase -= phase[0]
    voice = sum(np.sin(k * phase) / k for k in (1, 2, 3, 5)) + 0.15 * np.sin(0.5 * phase)
    tremolo = 1.0 + 0.08 * np.sin(2 * np.pi * 8 * t)
    return np.tanh(1.3 * voice * tremolo)


def main():
    write_wav("data/b.wav", explosion())
    write_wav("data/bi.wav", hit_tick())
    write_wav("data/ui-n.wav", siren())


if __name__ == "__main__":
    main()
