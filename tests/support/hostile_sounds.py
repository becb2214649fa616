"""The worst data/ folder we know how to build: every one of the fourteen sound files is
hostile. Effects that change channels and rate mid-stream (Ogg Vorbis, MP3 and ADTS AAC
joined as cat joins them), that last longer than the 30 s an effect keeps, that need the
most work per second (384 kHz, 8 channels, in slow lossless codecs), a 1 Hz WAV, a WAV whose
header claims 4 GB; music that changes shape at every seam and music a fraction of a millisecond long.
Made by ffmpeg (tools/deps-test.txt), a few MB in all.
"""
import os
import shutil
import struct
import subprocess

LONG = 40          # seconds of the long effects: more than the 30 s an effect keeps
HEAVY = 31         # seconds of the 384 kHz 8-channel ones: a little more than is kept


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *args], check=True)


def tone(path, hz, rate, channels, seconds, *encode):
    ffmpeg("-f", "lavfi", "-i", f"sine=frequency={hz}:sample_rate={rate}:duration={seconds}",
           "-ac", str(channels), *encode, path)


def chained(path, work, encode, second_rate, second_channels, second_seconds):
    """One second of 440 Hz stereo at 44.1 kHz, then second_seconds of 660 Hz at another
    rate and channel count, encoded apart and joined end to end."""
    first, second = os.path.join(work, "first"), os.path.join(work, "second")
    tone(first, 440, 44100, 2, 1, *encode)
    tone(second, 660, second_rate, second_channels, second_seconds, *encode)
    with open(path, "wb") as out:
        for part in (first, second):
            with open(part, "rb") as f:
                out.write(f.read())


def heavy(path, *encode):
    """HEAVY seconds of a steady level on eight channels at 384 kHz: tiny on disk, the most
    samples a sound may have to decode and convert."""
    level = "|".join(["0.25"] * 8)
    ffmpeg("-f", "lavfi", "-i", f"aevalsrc={level}:s=384000:d={HEAVY}", *encode, path)


def wav(path, rate, channels, bits, frames, claimed=None):
    """A PCM WAV whose header says rate, channels and bits, with frames frames of a square
    wave; claimed, if given, is the data size the header claims instead of the true one."""
    align = channels * bits // 8
    data = bytearray()
    for f in range(frames):
        value = 0x3000 if (f // 20) % 2 == 0 else 0xD000
        sample = (b"\xc0" if value == 0x3000 else b"\x40") if bits == 8 else \
            bytes(bits // 8 - 2) + struct.pack("<H", value)
        data += sample * channels
    size = claimed if claimed is not None else len(data)
    header = (b"RIFF" + struct.pack("<I", min(0xFFFFFFFF, 36 + size)) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * align, align, bits) +
              b"data" + struct.pack("<I", size))
    with open(path, "wb") as f:
        f.write(header + bytes(data))


def make(folder):
    """Writes the fourteen hostile files into folder (made if missing); returns what each
    one is, by file name."""
    os.makedirs(folder, exist_ok=True)
    work = os.path.join(folder, ".work")
    os.makedirs(work, exist_ok=True)
    at = lambda name: os.path.join(folder, name)  # noqa: E731
    made = {}
    chained(at("00.wav"), work, ["-c:a", "libvorbis", "-f", "ogg"], 22050, 1, LONG)
    made["00.wav"] = "Ogg Vorbis, stereo 44.1 kHz then mono 22.05 kHz, 41 s"
    chained(at("01.wav"), work, ["-c:a", "libmp3lame", "-f", "mp3"], 22050, 1, LONG)
    made["01.wav"] = "MP3, stereo 44.1 kHz then mono 22.05 kHz, 41 s"
    chained(at("02.wav"), work, ["-c:a", "libmp3lame", "-f", "mp3"], 32000, 2, LONG)
    made["02.wav"] = "MP3 whose rate changes from 44.1 to 32 kHz, 41 s"
    chained(at("03.wav"), work, ["-c:a", "aac", "-f", "adts"], 22050, 1, LONG)
    made["03.wav"] = "ADTS AAC, stereo 44.1 kHz then mono 22.05 kHz, 41 s"
    heavy(at("03_2.wav"), "-c:a", "flac", "-f", "flac")
    made["03_2.wav"] = "FLAC, 8 channels at 384 kHz, 31 s"
    heavy(at("03_3.wav"), "-c:a", "wavpack", "-f", "wv")
    made["03_3.wav"] = "WavPack, 8 channels at 384 kHz, 31 s"
    ffmpeg("-f", "lavfi", "-i", f"anoisesrc=r=48000:a=0.3:d={LONG}", "-ac", "2",
           "-c:a", "libopus", "-f", "ogg", at("04.wav"))
    made["04.wav"] = "Opus noise, 48 kHz stereo, 40 s"
    wav(at("05.wav"), 1000, 1, 8, LONG * 1000)
    made["05.wav"] = "WAV at 1000 Hz, the slowest rate that plays, 40 s"
    wav(at("06.wav"), 8000, 1, 8, LONG * 8000, claimed=0xFFFFFFF0)
    made["06.wav"] = "WAV claiming 4 GB, 40 s real"
    ffmpeg("-f", "lavfi", "-i", f"anoisesrc=r=44100:a=0.3:d={LONG}", "-ac", "2",
           "-c:a", "wmav2", "-f", "asf", at("07.wav"))
    made["07.wav"] = "WMA noise, 44.1 kHz stereo, 40 s"
    wav(at("08.wav"), 1, 1, 16, 8000)
    made["08.wav"] = "WAV at 1 Hz, 16 KB"
    chained(at("09.wav"), work, ["-c:a", "libvorbis", "-f", "ogg"], 8000, 1, LONG)
    made["09.wav"] = "Ogg Vorbis, stereo 44.1 kHz then mono 8 kHz, 41 s"
    chained(at("bgm1.wma"), work, ["-c:a", "libmp3lame", "-f", "mp3"], 22050, 1, 2)
    made["bgm1.wma"] = "MP3, stereo 44.1 kHz then mono 22.05 kHz at every seam, 3 s"
    wav(at("bgm2.wma"), 44100, 2, 16, 10)
    made["bgm2.wma"] = "WAV of 10 frames: a loop of 0.2 ms"
    shutil.rmtree(work, ignore_errors=True)
    return made
