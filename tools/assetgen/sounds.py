"""Sound effects and the background loop, synthesised with numpy (mono, 16-bit PCM)."""
import io
import math
import wave

import numpy as np

RATE = 22050


def t_axis(dur):
    return np.arange(int(round(dur * RATE))) / RATE


def env_ad(n, attack, decay_tau):
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-t / decay_tau)


def fade_tail(x, ms=8):
    k = min(len(x), int(RATE * ms / 1000))
    if k > 0:
        x[-k:] *= np.linspace(1, 0, k)
    return x


def tone(freq, dur, harm=((1, 1.0),), decay=0.3, attack=0.002, phase_freq=None):
    t = t_axis(dur)
    out = np.zeros_like(t)
    if phase_freq is None:
        for (h, a) in harm:
            out += a * np.sin(2 * np.pi * freq * h * t) * np.exp(-t * h * 0.5 / decay)
    else:
        ph = 2 * np.pi * np.cumsum(phase_freq(t)) / RATE
        for (h, a) in harm:
            out += a * np.sin(ph * h)
    return out * env_ad(len(t), attack, 1e9 if decay is None else decay * 4)


def sweep(f0, f1, dur, shape="exp"):
    t = t_axis(dur)
    if shape == "exp":
        f = f0 * (f1 / f0) ** (t / dur)
    else:
        f = f0 + (f1 - f0) * t / dur
    return 2 * np.pi * np.cumsum(f) / RATE


def lowpass(x, alpha):
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += alpha * (x[i] - acc)
        y[i] = acc
    return y


def onepole(x, cutoff):
    """One-pole low-pass implemented with an IIR via cumulative trick (vectorised in blocks)."""
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    return lowpass(x, a)


def mixdown(parts, dur):
    n = int(round(dur * RATE))
    out = np.zeros(n)
    for (start, sig) in parts:
        i = int(round(start * RATE))
        if i >= n:
            continue
        m = min(len(sig), n - i)
        out[i:i + m] += sig[:m]
    return out


def normalise(x, peak=0.85):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def to_wav(x):
    x = np.clip(x, -1, 1)
    data = (np.round(x * 32767)).astype("<i2").tobytes()
    bio = io.BytesIO()
    with wave.open(bio, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    return bio.getvalue()


def noise(rng, dur):
    return rng.uniform(-1, 1, int(round(dur * RATE)))


# ---------------------------------------------------------------- effects
def s_fire(rng):
    dur = 0.28
    t = t_axis(dur)
    thump = np.sin(sweep(190, 55, dur)) * np.exp(-t / 0.06)
    n = onepole(noise(rng, dur), 2500) * np.exp(-t / 0.05)
    whoosh = onepole(noise(rng, dur), 900) * np.sin(np.pi * np.clip(t / 0.22, 0, 1)) * 0.8
    return fade_tail(normalise(thump * 0.9 + n * 1.2 + whoosh, 0.8))


def s_enter(rng):
    dur = 0.09
    t = t_axis(dur)
    click = np.sin(2 * np.pi * 1400 * t) * np.exp(-t / 0.012) + 0.5 * np.sin(2 * np.pi * 2800 * t) * np.exp(-t / 0.006)
    tick = np.zeros_like(t)
    tick[:30] = np.linspace(1, 0, 30) * rng.uniform(-1, 1, 30)
    return fade_tail(normalise(click + tick * 0.6, 0.7))


def bell(freq, dur, decay=0.25):
    return tone(freq, dur, ((1, 1.0), (2, 0.35), (3, 0.15), (4.2, 0.08)), decay=decay, attack=0.002)


def s_coin(rng):
    a = bell(1318.5, 0.2, 0.06)
    b = bell(1975.5, 0.5, 0.14)
    return fade_tail(normalise(mixdown([(0, a), (0.075, b)], 0.55), 0.75))


def s_tip(rng):
    a = bell(1046.5, 0.2, 0.05)
    b = bell(1568.0, 0.35, 0.09)
    c = onepole(noise(rng, 0.03), 3000) * 0.3
    return fade_tail(normalise(mixdown([(0, c), (0.01, a), (0.09, b)], 0.42), 0.7))


def s_laser(rng):
    dur = 0.7
    t = t_axis(dur)
    ph = sweep(2400, 180, dur)
    vib = 0.25 * np.sin(2 * np.pi * 38 * t)
    sq = np.sign(np.sin(ph + vib)) * 0.35 + np.sin(ph * 1.005) * 0.6 + np.sin(ph * 0.5) * 0.3
    e = np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.28)
    return fade_tail(normalise(sq * e, 0.7))


def s_max_power(rng):
    notes = [523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0]
    parts = [(i * 0.07, bell(f, 0.6, 0.18) * (0.7 + 0.06 * i)) for i, f in enumerate(notes)]
    dur = 1.0
    t = t_axis(dur)
    rise = np.sin(sweep(300, 1200, dur)) * np.sin(np.pi * t / dur) * 0.25
    parts.append((0, rise))
    return fade_tail(normalise(mixdown(parts, dur), 0.75))


def s_change_gun(rng):
    def clack(freq):
        dur = 0.07
        t = t_axis(dur)
        return (onepole(noise(rng, dur), 4000) * 0.8 + np.sin(2 * np.pi * freq * t) * 0.8) * np.exp(-t / 0.015)
    dur = 0.32
    t = t_axis(dur)
    slide = onepole(noise(rng, dur), 1500) * np.sin(np.pi * np.clip(t / 0.14, 0, 1)) * 0.25
    return fade_tail(normalise(mixdown([(0, clack(700)), (0.0, slide), (0.16, clack(420)), (0.2, clack(950) * 0.6)],
                                       dur), 0.75))


def s_treasure(rng):
    notes = [783.99, 987.77, 1174.66, 1567.98, 1975.53, 2349.32, 3135.96]
    parts = [(i * 0.085, bell(f, 0.7, 0.2)) for i, f in enumerate(notes)]
    parts += [(0.55, bell(1567.98, 0.8, 0.3) * 0.8), (0.55, bell(1975.53, 0.8, 0.3) * 0.6),
              (0.55, bell(2349.32, 0.8, 0.3) * 0.5)]
    for k in range(14):
        parts.append((rng.uniform(0.1, 1.1), bell(rng.uniform(3000, 5000), 0.15, 0.03) * 0.25))
    return fade_tail(normalise(mixdown(parts, 1.4), 0.75))


def s_explosion(rng):
    dur = 1.1
    t = t_axis(dur)
    n = noise(rng, dur)
    rumble = onepole(onepole(n, 500), 300) * np.exp(-t / 0.35) * 3.0
    crack = onepole(n, 5000) * np.exp(-t / 0.05)
    boom = np.sin(sweep(110, 35, dur)) * np.exp(-t / 0.25)
    return fade_tail(normalise(rumble + crack * 0.8 + boom, 0.85))


def s_trap(rng):
    dur = 1.2
    t = t_axis(dur)
    n = noise(rng, dur)
    lfo = 0.5 + 0.5 * np.sin(2 * np.pi * 7 * t)
    swirl = onepole(n, 1200) * lfo * 1.5
    ph = sweep(220, 660, dur)
    whirr = (np.sin(ph) + 0.4 * np.sin(ph * 2.01)) * 0.4
    e = np.sin(np.pi * t / dur) ** 0.6
    return fade_tail(normalise((swirl + whirr) * e, 0.75))


def s_stun(rng):
    dur = 0.85
    n = int(dur * RATE)
    t = t_axis(dur)
    x = np.zeros(n)
    for _ in range(70):
        i = int(rng.uniform(0, n - 200))
        L = int(rng.uniform(20, 160))
        x[i:i + L] += rng.uniform(-1, 1, L) * np.linspace(1, 0, L) * rng.uniform(0.3, 1.0)
    buzz = np.sign(np.sin(2 * np.pi * 120 * t)) * 0.15 * np.exp(-t / 0.4)
    zap = np.sin(sweep(3000, 800, dur)) * 0.2 * np.exp(-t / 0.2)
    return fade_tail(normalise((x + buzz + zap) * np.exp(-t / 0.5), 0.75))


def bubble_pop(f0, dur=0.09):
    t = t_axis(dur)
    ph = 2 * np.pi * np.cumsum(f0 * (1 + 2.5 * t / dur)) / RATE
    return np.sin(ph) * np.exp(-t / (dur / 3)) * np.clip(t / 0.003, 0, 1)


def s_bubble(rng):
    parts = []
    tt = 0.0
    while tt < 0.95:
        parts.append((tt, bubble_pop(rng.uniform(350, 900), rng.uniform(0.05, 0.12)) * rng.uniform(0.4, 1.0)))
        tt += rng.uniform(0.04, 0.13)
    return fade_tail(normalise(mixdown(parts, 1.1), 0.7))


def s_anchor(rng):
    dur = 1.4
    t = t_axis(dur)
    thud = np.sin(sweep(85, 38, dur)) * np.exp(-t / 0.18) * 1.2
    knock = onepole(noise(rng, dur), 800) * np.exp(-t / 0.04)
    splash = onepole(noise(rng, dur), 3500) * np.exp(-np.maximum(t - 0.03, 0) / 0.3) * np.clip((t - 0.03) / 0.02, 0, 1)
    pops = mixdown([(0.15 + k * 0.08 + rng.uniform(0, 0.05), bubble_pop(rng.uniform(400, 800)) * 0.3)
                    for k in range(10)], dur)
    return fade_tail(normalise(thud + knock * 0.8 + splash * 0.5 + pops, 0.85))


def pluck(freq, dur, bright=1.0):
    t = t_axis(dur)
    out = np.zeros_like(t)
    for h in range(1, 8):
        out += (bright ** (h - 1)) / h * np.sin(2 * np.pi * freq * h * t) * np.exp(-t * (1.2 + h * 1.1))
    return out * np.clip(t / 0.003, 0, 1)


def s_seamaiden(rng):
    scale = [523.25, 587.33, 659.25, 783.99, 880.0, 1046.5, 1174.66, 1318.51, 1567.98, 1760.0, 2093.0]
    parts = [(i * 0.06, pluck(f, 1.2, 0.6) * 0.8) for i, f in enumerate(scale)]
    parts += [(0.75, pluck(1046.5, 1.0, 0.5)), (0.75, pluck(1318.51, 1.0, 0.5) * 0.7),
              (0.75, pluck(1567.98, 1.0, 0.5) * 0.6)]
    return fade_tail(normalise(mixdown(parts, 1.8), 0.75))


# ---------------------------------------------------------------- background loop
def backmusic(rng, seconds=32.0):
    """A calm loop: pads, soft arpeggio and bass.  Every note is written into the buffer
    circularly (what runs past the end continues at the start), so the loop is seamless."""
    N = int(round(seconds * RATE))
    out = np.zeros(N)

    def add(start, sig):
        i = int(round(start * RATE)) % N
        k = 0
        while k < len(sig):
            m = min(len(sig) - k, N - i)
            out[i:i + m] += sig[k:k + m]
            k += m
            i = 0

    def midi(n):
        return 440.0 * 2 ** ((n - 69) / 12)

    bars = 12
    bar = seconds / bars
    # Cmaj7, Am7, Fmaj7, G6 (sus) ... three times
    prog = [[48, 55, 59, 64, 67], [45, 52, 55, 60, 64], [41, 48, 52, 57, 60], [43, 50, 55, 59, 64]]
    for b in range(bars):
        chord = prog[b % 4]
        t0 = b * bar
        # pad: detuned sines with slow swell, overlapping the next bar
        L = bar * 1.6
        t = t_axis(L)
        envp = np.sin(np.pi * t / L) ** 2
        pad = np.zeros_like(t)
        for n in chord[1:]:
            f = midi(n + 12)
            for det in (-0.25, 0.0, 0.25):
                ff = f * 2 ** (det / 120)
                pad += np.sin(2 * np.pi * ff * t + det * 3) * 0.05
        add(t0 - bar * 0.3, pad * envp)
        # bass
        f = midi(chord[0])
        tb = t_axis(bar)
        bass = (np.sin(2 * np.pi * f * tb) + 0.25 * np.sin(4 * np.pi * f * tb)) * np.exp(-tb / 1.2) * 0.22
        add(t0, bass * np.clip(tb / 0.02, 0, 1))
        # arpeggio in eighths
        pattern = [1, 2, 3, 4, 3, 2, 4, 3]
        step = bar / 8
        for k, idx in enumerate(pattern):
            n = chord[idx] + 12 + (12 if (b % 2 == 1 and k >= 6) else 0)
            add(t0 + k * step, pluck(midi(n), 1.4, 0.45) * 0.12)
        # a gentle chime on the first beat of every second bar
        if b % 2 == 0:
            add(t0, bell(midi(chord[4] + 24), 2.0, 0.8) * 0.05)
    # occasional soft bubbles
    for k in range(16):
        add(rng.uniform(0, seconds), bubble_pop(rng.uniform(300, 700), 0.08) * 0.05)
    # very slow low-passed "water" noise, made periodic by construction
    nz = rng.normal(0, 1, N)
    spec = np.fft.rfft(nz)
    freqs = np.fft.rfftfreq(N, 1 / RATE)
    spec *= 1.0 / (1 + (freqs / 180.0) ** 4)
    water = np.fft.irfft(spec, N)
    water *= 0.03 / (np.std(water) + 1e-9)
    out += water
    return normalise(out, 0.7)


EFFECTS = {
    "sound-fire.wav": s_fire,
    "sound-enter.wav": s_enter,
    "sound-coin.wav": s_coin,
    "sound-tip.wav": s_tip,
    "sound-laser-shoot.wav": s_laser,
    "sound-max-power.wav": s_max_power,
    "sound-change-gun.wav": s_change_gun,
    "sound-treasure.wav": s_treasure,
    "sound-suport (1).wav": s_explosion,
    "sound-suport (2).wav": s_trap,
    "sound-suport (3).wav": s_stun,
    "bubble.wav": s_bubble,
    "anchor_fall.wav": s_anchor,
    "sound-catch-seamaiden.wav": s_seamaiden,
}


def all_sounds():
    out = {}
    for i, (name, fn) in enumerate(sorted(EFFECTS.items())):
        out[name] = to_wav(fn(np.random.default_rng(7000 + i)))
    out["backmusic.wav"] = to_wav(backmusic(np.random.default_rng(9999)))
    return out
