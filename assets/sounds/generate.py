# SPDX-License-Identifier: MIT
"""Sound effects, looping tool sounds, the background tune and the voices.

Effects and music are synthesised here (Python writes WAV, sox filters and
adds room, lame encodes); the voices are spoken by festival's HTS voice and
brightened with sox.  Every effect and voice line is levelled to the same RMS
over the whole file, with a soft limiter keeping its peaks under -1.5 dBFS;
the tune sits MUSIC_UNDER_DB below them.  Loops are built periodic: the raw
signal repeats exactly, is filtered as three copies in a row and the middle
copy is kept, so the end runs into the start without a step.

The output is the same byte for byte on every run: the noise comes from seeded
generators, sox runs without dither and in its repeatable mode, and lame and
festival are deterministic."""
import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

out = sys.argv[1]
SR = 44100
TMP = tempfile.mkdtemp(prefix="tidepool-sounds-")
TWO_PI = 2 * math.pi


# ------------------------------------------------------------------ wav helpers
def write_wav(path, x, sr=SR):
    a = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in x))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(a.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2
        n, ch = w.getnframes(), w.getnchannels()
        a = array.array("h")
        a.frombytes(w.readframes(n))
    if ch == 2:
        return [(a[i] + a[i + 1]) / 65534.0 for i in range(0, len(a), 2)]
    return [v / 32767.0 for v in a]


def tmp(name):
    return os.path.join(TMP, name)


# -D: no dither (it draws random noise); -R: any other randomness from a fixed seed.
SOX = ["sox", "-V1", "-D", "-R"]


def sox(inp, outp, *effects):
    subprocess.run(SOX + [inp, "-r", str(SR), "-c", "1", "-b", "16", outp, *effects], check=True)


def headroom(x, peak=0.25):
    """Scale to a low peak so filters and reverb never clip; levelling comes last."""
    p = max((abs(v) for v in x), default=0.0)
    return [v * peak / p for v in x] if p > 0 else list(x)


def sox_list(x, *effects):
    """Run sox effects over a sample list; returns the new list."""
    a, b = tmp("fx_in.wav"), tmp("fx_out.wav")
    write_wav(a, headroom(x))
    sox(a, b, *effects)
    return read_wav(b)


def sox_loop(x, *effects):
    """Apply effects to a periodic signal without breaking the period."""
    n = len(x)
    y = sox_list(x * 3, *effects)
    return y[n:2 * n]


# ------------------------------------------------------------------ levelling
TARGET_DB = -20.0      # RMS over the whole file, every effect and voice line
MUSIC_UNDER_DB = 8.0   # the tune's RMS sits this far below the effects
PEAK_DB = -1.5         # before encoding; the encoder may add a few tenths


def rms(x):
    return math.sqrt(sum(v * v for v in x) / max(1, len(x))) + 1e-12


def soft_limit(x, ceiling):
    """Leaves samples under the knee alone and bends louder ones smoothly towards the ceiling."""
    knee = ceiling * 0.7
    span = ceiling - knee
    out_ = []
    for v in x:
        a = abs(v)
        if a > knee:
            a = knee + span * math.tanh((a - knee) / span)
            v = math.copysign(a, v)
        out_.append(v)
    return out_


def level(x, target_db=TARGET_DB):
    """Gain to the target RMS; peaks that would pass PEAK_DB are limited softly, and the
    gain is raised again for what the limiter took (a few rounds settle it)."""
    ceiling = 10 ** (PEAK_DB / 20)
    want = 10 ** (target_db / 20)
    g = want / rms(x)
    for _ in range(6):
        y = soft_limit([v * g for v in x], ceiling)
        r = rms(y)
        if abs(20 * math.log10(r / want)) < 0.05:
            break
        g *= want / r
    return y


def fade_ends(x, ms=6):
    n = int(SR * ms / 1000)
    y = list(x)
    for i in range(min(n, len(y))):
        t = i / n
        y[i] *= t
        y[-1 - i] *= t
    return y


def decoded_rms_db(mp3):
    w = tmp("dec.wav")
    sox(mp3, w)
    return 20 * math.log10(rms(read_wav(w)))


def lame(wav, mp3, kbps, sr=SR):
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(kbps), "--resample", "44.1", wav, mp3], check=True)


def encode(name, x, target_db=TARGET_DB, fade=True, kbps=112, sr=SR):
    """Levels, encodes, and encodes once more with the level the decoded file missed
    by (the encoder's padding and filtering move short files by a few tenths)."""
    dst = os.path.join(out, name)
    w = tmp("enc.wav")
    aim = target_db
    for _ in range(2):
        y = level(x, aim)
        if fade:
            y = fade_ends(y)
        write_wav(w, y, sr)
        lame(w, dst, kbps)
        miss = target_db - decoded_rms_db(dst)
        if abs(miss) < 0.15:
            break
        aim += miss


# ------------------------------------------------------------------ synthesis helpers
def silence(sec):
    return [0.0] * int(SR * sec)


def add(buf, start, x, gain=1.0, wrap=False):
    n = len(buf)
    for i, v in enumerate(x):
        j = start + i
        if wrap:
            j %= n
        elif j >= n:
            break
        buf[j] += v * gain


def tone(freq, dur, attack=0.005, decay=None, partials=((1, 1.0),), sweep=None, vibrato=0.0):
    """A sine-partial tone; decay is an exponential time constant (s)."""
    n = int(SR * dur)
    out_ = [0.0] * n
    ph = [0.0] * len(partials)
    for i in range(n):
        t = i / SR
        f = freq if sweep is None else sweep(t)
        if vibrato:
            f *= 1 + vibrato * math.sin(TWO_PI * 5.5 * t)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            ph[k] += TWO_PI * f * mult / SR
            s += amp * math.sin(ph[k])
        out_[i] = s * env
    # release the last 5 ms so nothing ends on a step
    r = min(n, int(SR * 0.005))
    for i in range(r):
        out_[n - 1 - i] *= i / r
    return out_


def noise(n, rnd):
    return [rnd.uniform(-1, 1) for _ in range(n)]


def bell(freq, dur, decay=0.35, gain=1.0):
    return [v * gain for v in tone(freq, dur, 0.002, decay, ((1, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.05)))]


def note_hz(name):
    names = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
             "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
    p, o = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[p] + 12 * (o + 1) - 69) / 12)


# ------------------------------------------------------------------ effects
def fx_taps():
    # Tap_Sound: a round bubble "bloop" rising in pitch
    x = tone(0, 0.22, 0.003, 0.06, ((1, 1.0), (2, 0.15)), sweep=lambda t: 380 + 900 * min(1.0, t / 0.09))
    encode("Tap_Sound.mp3", sox_list(x + silence(0.05), "reverb", "20", "50", "40", "gain", "-3"))
    # tap: a light wooden "plink"
    x = tone(1320, 0.16, 0.001, 0.035, ((1, 1.0), (2.76, 0.3), (5.4, 0.08)))
    add(x, 0, tone(660, 0.16, 0.001, 0.05), 0.5)
    encode("tap.mp3", sox_list(x + silence(0.05), "reverb", "15", "50", "30", "gain", "-3"))


def fx_sparkle():
    buf = silence(0.9)
    for i, f in enumerate((2093, 2637, 3136, 3951, 4186, 3520)):
        add(buf, int(SR * i * 0.055), bell(f, 0.6, 0.18, 0.6 - i * 0.05))
    encode("object_tap_sparkle.mp3", sox_list(buf, "reverb", "45", "50", "70", "gain", "-3"))


def fx_chime():
    buf = silence(1.7)
    for i, n in enumerate(("C5", "E5", "G5", "C6")):
        add(buf, int(SR * i * 0.11), bell(note_hz(n), 1.3, 0.45 if i < 3 else 0.6, 0.8))
    add(buf, int(SR * 0.33), bell(note_hz("E6"), 1.0, 0.4, 0.25))
    encode("test4.mp3", sox_list(buf, "reverb", "50", "50", "80", "gain", "-3"))


def fx_tweezers():
    buf = silence(0.32)
    add(buf, 0, tone(3400, 0.08, 0.0005, 0.012, ((1, 1.0), (1.47, 0.6), (2.31, 0.3))), 0.8)
    add(buf, int(SR * 0.07), tone(0, 0.12, 0.002, 0.03, sweep=lambda t: 900 - 3000 * t), 0.9)
    add(buf, int(SR * 0.075), tone(2600, 0.06, 0.0005, 0.01, ((1, 1.0), (1.6, 0.5))), 0.5)
    encode("Twizzer.mp3", sox_list(buf, "reverb", "15", "50", "30", "gain", "-3"))


def fx_pop():
    rnd = random.Random(5)
    buf = silence(0.28)
    add(buf, 0, tone(0, 0.16, 0.001, 0.04, ((1, 1.0), (2, 0.2)), sweep=lambda t: 160 + 700 * math.exp(-t * 40)))
    n = noise(int(SR * 0.03), rnd)
    add(buf, 0, [v * math.exp(-i / (SR * 0.006)) for i, v in enumerate(n)], 0.35)
    encode("Pimple Burst.mp3", sox_list(buf, "lowpass", "3000", "reverb", "20", "50", "40", "gain", "-3"))


def fx_cucumber():
    rnd = random.Random(6)
    buf = silence(0.4)
    add(buf, 0, tone(0, 0.25, 0.002, 0.07, sweep=lambda t: 110 + 260 * math.exp(-t * 25)))
    n = noise(int(SR * 0.08), rnd)
    add(buf, int(SR * 0.005), [v * math.exp(-i / (SR * 0.015)) for i, v in enumerate(n)], 0.3)
    encode("cucumber_eye.mp3", sox_list(buf, "lowpass", "1800", "reverb", "25", "50", "40", "gain", "-3"))


# ------------------------------------------------------------------ loops
def periodic_mod(n, cycles, depth, phase=0.0, shape=1.0):
    """Amplitude modulation with a whole number of cycles in n samples."""
    return [1 - depth + depth * (0.5 + 0.5 * math.sin(TWO_PI * cycles * i / n + phase)) ** shape for i in range(n)]


def loop_shower():
    rnd = random.Random(10)
    n = int(SR * 3.0)
    x = noise(n, rnd)
    m = periodic_mod(n, 5, 0.15)
    x = [a * b for a, b in zip(x, m)]
    # droplets: short high blips placed inside the period
    for _ in range(36):
        add(x, rnd.randrange(n), tone(rnd.uniform(1800, 3200), 0.03, 0.001, 0.006), rnd.uniform(0.4, 0.9), wrap=True)
    y = sox_loop(x, "highpass", "700", "lowpass", "7000", "reverb", "30", "50", "50")
    encode("Shower.mp3", y, fade=False)


def loop_scrub(name, seed, sec, cycles, lo, hi, pops, depth=0.7):
    rnd = random.Random(seed)
    n = int(SR * sec)
    x = noise(n, rnd)
    m = periodic_mod(n, cycles, depth, shape=1.5)
    x = [a * b for a, b in zip(x, m)]
    for _ in range(pops):
        f0 = rnd.uniform(500, 1400)
        add(x, rnd.randrange(n), tone(0, 0.05, 0.001, 0.012, sweep=lambda t, f0=f0: f0 + 4000 * t), rnd.uniform(0.3, 0.6), wrap=True)
    y = sox_loop(x, "highpass", str(lo), "lowpass", str(hi), "reverb", "25", "50", "40")
    encode(name, y, fade=False)


def loop_steam():
    rnd = random.Random(14)
    n = int(SR * 3.0)
    x = noise(n, rnd)
    m = periodic_mod(n, 2, 0.35)
    x = [a * b for a, b in zip(x, m)]
    y = sox_loop(x, "highpass", "2500", "lowpass", "9000", "reverb", "40", "50", "60")
    encode("p3_steam face.mp3", y, fade=False)


# ------------------------------------------------------------------ background tune
def bg_music():
    sr = 22050          # synthesised at half rate; resampled at encoding
    bpm = 108
    beat = 60.0 / bpm
    bar = beat * 4
    chords = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C", "Dm", "Bb", "F", "C", "Bb", "C", "F", "Fsus"]
    tones_of = {"F": ("F3", "A3", "C4"), "Dm": ("D3", "F3", "A3"), "Bb": ("Bb2", "D3", "F3"),
                "C": ("C3", "E3", "G3"), "Am": ("A2", "C3", "E3"), "Fsus": ("F3", "Bb3", "C4")}
    n = int(sr * bar * len(chords))
    buf = [0.0] * n

    def synth(freq, dur, attack, release, partials, gain, decay=None):
        m = int(sr * (dur + release))
        outv = [0.0] * m
        ph = [0.0] * len(partials)
        inc = [TWO_PI * freq * p / sr for p, _ in partials]
        amps = [a for _, a in partials]
        for i in range(m):
            t = i / sr
            if t < attack:
                env = t / attack
            elif t < dur:
                env = 1.0
            else:
                env = max(0.0, 1 - (t - dur) / release)
            if decay:
                env *= math.exp(-t / decay)
            s = 0.0
            for k in range(len(ph)):
                ph[k] += inc[k]
                s += amps[k] * math.sin(ph[k])
            outv[i] = s * env * gain
        return outv

    def put(t0, x):
        s = int(t0 * sr)
        for i, v in enumerate(x):
            buf[(s + i) % n] += v

    for b, ch in enumerate(chords):
        t0 = b * bar
        for k, nm in enumerate(tones_of[ch]):
            f = note_hz(nm)
            # soft pad: two slightly detuned sines, slow swell
            put(t0, synth(f * 1.003, bar, 0.6, 0.9, ((1, 1.0), (2, 0.12)), 0.055))
            put(t0, synth(f * 0.997, bar, 0.8, 0.9, ((1, 1.0),), 0.045))
        root = note_hz(tones_of[ch][0]) / 2
        for q in (0, 2):
            put(t0 + q * beat, synth(root, beat * 1.6, 0.01, 0.3, ((1, 1.0), (2, 0.25)), 0.16, decay=0.9))
        # bubbly arpeggio, high and quiet
        arp = [note_hz(nm) * 4 for nm in tones_of[ch]]
        for e in range(8):
            f = arp[[0, 1, 2, 1, 0, 2, 1, 2][e]]
            put(t0 + e * beat / 2, synth(f, 0.05, 0.003, 0.35, ((1, 1.0), (2.0, 0.2)), 0.035, decay=0.18))

    # melody (scale degrees in F major pentatonic), note and length in beats
    mel = [("C5", 1), ("F5", 1), ("A5", 1.5), ("G5", 0.5), ("F5", 2), ("D5", 1), ("F5", 1),
           ("D5", 1), ("C5", 1), ("Bb4", 2), ("D5", 2), ("C5", 1), ("E5", 1), ("G5", 2),
           ("A5", 1), ("C6", 1), ("A5", 1), ("F5", 1), ("E5", 1.5), ("F5", 0.5), ("G5", 2), ("A5", 2),
           ("D5", 2), ("F5", 1), ("A5", 1), ("G5", 1.5), ("F5", 0.5), ("D5", 2), ("Bb4", 1), ("D5", 1),
           ("F5", 2), ("A5", 1), ("G5", 1), ("E5", 2), ("C5", 2), ("D5", 1), ("F5", 1),
           ("G5", 2), ("E5", 1), ("C5", 1), ("F5", 3), ("r", 1), ("A4", 1), ("C5", 1), ("F5", 2), ("r", 4)]
    t = 0.0
    for nm, ln in mel:
        if nm != "r":
            f = note_hz(nm)
            put(t, synth(f, ln * beat * 0.9, 0.006, 0.5, ((1, 1.0), (2, 0.18), (4, 0.05)), 0.14, decay=0.8))
        t += ln * beat
    assert abs(t - bar * len(chords)) < 1e-6, t

    # room: reverb over three periods, keep the middle one (the loop stays seamless)
    a, b = tmp("bg_in.wav"), tmp("bg_out.wav")
    write_wav(a, headroom(buf) * 3, sr)
    subprocess.run(SOX + [a, "-r", str(sr), "-b", "16", "-c", "1", b, "reverb", "60", "50", "90", "lowpass", "6000"],
                   check=True)
    y = read_wav(b)[n:2 * n]
    encode("BG.mp3", y, TARGET_DB - MUSIC_UNDER_DB, fade=False, kbps=96, sr=sr)


# ------------------------------------------------------------------ voices
# festival's female HTS voice, raised a little and brightened: a cheerful young woman.
VOICE = ["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)"]
VOICE_PITCH_CENTS = 300
VOICE_TEMPO = 1.05


def speak(words):
    txt, w = tmp("line.txt"), tmp("voice.wav")
    with open(txt, "w") as f:
        f.write(words + "\n")
    subprocess.run(VOICE + ["-o", w, txt], check=True, stdout=subprocess.DEVNULL)
    return sox_list(read_wav_any(w),
                    # trim the synthesiser's leading and trailing silence
                    "silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d", "reverse",
                    "pitch", str(VOICE_PITCH_CENTS), "tempo", "-s", str(VOICE_TEMPO),
                    "highpass", "110", "equalizer", "250", "1q", "-2", "equalizer", "3000", "1.2q", "3",
                    "treble", "2", "8000", "reverb", "10", "50", "25", "pad", "0.03", "0.1")


def read_wav_any(path):
    conv = tmp("conv.wav")
    sox(path, conv)
    return read_wav(conv)


def voices():
    lines = {
        "25_a facial mask is my favourite.mp3": "A facial mask is my favourite!",
        "09_wonderful.mp3": "Wonderful!",
        "23_the pimples are gone.mp3": "The pimples are gone!",
        "26_time to get my eyebrows trimmed now.mp3": "Time to get my eyebrows trimmed now!",
        "spa.mp3": "Spa!",
        "makeup.mp3": "Make up!",
        "dressup_s.mp3": "Dress up!",
    }
    for name, words in lines.items():
        encode(name, speak(words))
    # title: a short rising jingle, then the name of the game over a soft chord
    buf = silence(2.6)
    for i, nm in enumerate(("C5", "E5", "G5", "C6")):
        add(buf, int(SR * i * 0.09), bell(note_hz(nm), 0.9, 0.3, 0.35))
    for nm in ("F4", "A4", "C5"):
        add(buf, int(SR * 0.45), tone(note_hz(nm), 2.0, 0.3, 1.1, ((1, 1.0), (2, 0.1))), 0.09)
    v = speak("Tide pool Salon!")   # two words: as one, the synthesiser puts a vowel after "tide"
    add(buf, int(SR * 0.42), v, 0.9)
    encode("title.mp3", sox_list(buf, "reverb", "20", "50", "40", "gain", "-3"))


fx_taps()
fx_sparkle()
fx_chime()
fx_tweezers()
fx_pop()
fx_cucumber()
loop_shower()
loop_scrub("soap_mask.mp3", 11, 2.0, 6, 900, 6000, 24)
loop_scrub("Mask.mp3", 12, 2.4, 3, 250, 2500, 6, depth=0.6)
loop_scrub("towel touch.mp3", 13, 2.0, 4, 400, 3500, 0, depth=0.8)
loop_steam()
voices()
bg_music()
subprocess.run(["rm", "-rf", TMP])
