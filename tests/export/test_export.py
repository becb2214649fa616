#!/usr/bin/env python3
"""tirvan --export run for real, with no display and no sound device: an .mp4 (H.264 and
AAC, scale 2) and a .webm (VP9 and Opus, scale 3) of a corpus game decode back with FFmpeg
to as many frames at 50 per second as the game shows, with a sound track as long that is
not silent, and their frames are the game's own pictures of the same frames within the
codecs' loss; a progress line goes to stderr. An unknown extension, an output that cannot
be written, a missing, damaged or tampered replay each give one line and exit 1, and leave
no file behind.

Usage: test_export.py TIRVAN REPLAY_PICTURE DATA CORPUS [Export.test_name ...]
"""
import array
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

BINARY = PICTURE = DATA = CORPUS = None
GAME = "speed-attack-game-over.tvr"  # 36 s of play, then its results
W, H = 360, 480


def run(args, **kw):
    return subprocess.run(args, capture_output=True, timeout=800, **kw)


class Export(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tirvan-export-")
        os.symlink(os.path.abspath(DATA), os.path.join(self.dir, "data"))
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TIRVAN_TEST_EVENTS")}
        self.env["SDL_AUDIODRIVER"] = "none-such"
        self.pictures = tempfile.mkdtemp(prefix="tirvan-pictures-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.pictures, ignore_errors=True)

    def export(self, *args):
        return run([BINARY, "--export", *args], cwd=self.dir, env=self.env)

    def probe(self, path, entries):
        out = run(["ffprobe", "-v", "error", "-count_frames", "-show_entries", entries, "-of",
                   "json", path]).stdout.decode()
        return {s["codec_type"]: {k: str(v) for k, v in s.items()}
                for s in json.loads(out)["streams"]}

    def game_picture(self, frame):
        """The game's own picture of a frame, and how many frames the replay shows."""
        path = os.path.join(self.pictures, "frame.rgb")
        done = run([PICTURE, os.path.join(CORPUS, GAME), str(frame), path], cwd=self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        count = int(done.stdout.decode().strip())
        if frame < 0:
            return None, count
        with open(path, "rb") as f:
            return f.read(), count

    def video_picture(self, path, frame, scale):
        out = run(["ffmpeg", "-v", "error", "-i", path, "-vf", "select=eq(n\\,%d)" % frame,
                   "-fps_mode", "passthrough", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                   "rgb24", "-"]).stdout
        self.assertEqual(len(out), W * scale * H * scale * 3, "frame %d not decoded" % frame)
        return out

    def compare(self, game, video, scale):
        """Mean error per channel, and the share of channels off by more than 40, each game
        pixel against the middle of its scale x scale block."""
        total, off, stride, mid = 0, 0, W * scale * 3, scale // 2
        for y in range(H):
            row = (y * scale + mid) * stride + mid * 3
            for x in range(W):
                at = row + x * scale * 3
                for c in range(3):
                    d = abs(video[at + c] - game[3 * (y * W + x) + c])
                    total += d
                    off += d > 40
        return total / (W * H * 3), off / (W * H * 3)

    def test_mp4_and_webm_decode_back_to_the_games_frames_and_sound(self):
        _, frames = self.game_picture(-1)
        self.assertGreater(frames, 1800)
        for name, scale, video, audio, worst in (("game.mp4", 2, "h264", "aac", 3.0),
                                                 ("game.webm", 3, "vp9", "opus", 6.0)):
            with self.subTest(video=name):
                done = self.export(os.path.join(CORPUS, GAME), name, "--scale", str(scale))
                err = done.stderr.decode()
                self.assertEqual(done.returncode, 0, err)
                self.assertIn("tirvan: exporting", err, "no progress line")
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(["data", name] + (
                    ["game.mp4"] if name == "game.webm" else [])), "a file was left behind")
                path = os.path.join(self.dir, name)
                s = self.probe(path, "stream=codec_type,codec_name,width,height,r_frame_rate,"
                                     "nb_read_frames,sample_rate,channels:format=duration")
                v, a = s["video"], s["audio"]
                self.assertEqual((v["codec_name"], int(v["width"]), int(v["height"]),
                                  v["r_frame_rate"]), (video, W * scale, H * scale, "50/1"))
                self.assertEqual(int(v["nb_read_frames"]), frames)
                self.assertEqual((a["codec_name"], a["sample_rate"], a["channels"]),
                                 (audio, "48000", "2"))
                length = float(run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                                    "-of", "csv=p=0", path]).stdout.decode())
                self.assertAlmostEqual(length, frames / 50, delta=0.1)

                pcm = array.array("h", run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a",
                                            "-f", "s16le", "-ac", "1", "-ar", "48000",
                                            "-"]).stdout)
                self.assertAlmostEqual(len(pcm) / 48000, frames / 50, delta=0.1)
                loud = sum(1 for i in range(0, len(pcm), 48) if abs(pcm[i]) > 1000)
                self.assertGreater(loud, len(pcm) // 48 // 10, "the sound track is silent")

                for frame in (600, frames - 60):  # in play, and on the results
                    game, _ = self.game_picture(frame)
                    mean, off = self.compare(game, self.video_picture(path, frame, scale), scale)
                    self.assertLess(mean, worst, "frame %d: mean error %.2f" % (frame, mean))
                    self.assertLess(off, 0.02, "frame %d: %.3f of the pixels far off" % (frame, off))
                # ...and not any other frame's picture: the game moved meanwhile.
                game, _ = self.game_picture(600)
                other, _ = self.compare(game, self.video_picture(path, 900, scale), scale)
                self.assertGreater(other, mean)

    def test_what_cannot_be_exported_says_why_and_leaves_no_file(self):
        with open(os.path.join(CORPUS, GAME), "rb") as f:
            good = f.read()
        key_bytes, = struct.unpack_from("<i", good, 88)
        tampered = bytearray(good)
        score_at = 96 + key_bytes + 4
        struct.pack_into("<I", tampered, score_at, struct.unpack_from("<I", good, score_at)[0] + 10)
        struct.pack_into("<I", tampered, len(tampered) - 4, zlib.crc32(bytes(tampered[:-4])))
        files = {"damaged.tvr": good[:-3], "tampered.tvr": bytes(tampered), "afile": b"x"}
        for name, data in files.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(data)
        good_path = os.path.join(CORPUS, GAME)
        cases = [  # arguments, output path, what the last line on stderr says
            ([good_path, "game.avi"], "game.avi", "game.avi: unknown kind of video"),
            ([good_path, "game"], "game", "game: unknown kind of video"),
            ([good_path, "no folder/game.mp4"], "no folder/game.mp4",
             "cannot write no folder/game.mp4"),
            ([good_path, "afile/game.webm"], "afile/game.webm", "cannot write afile/game.webm"),
            (["missing.tvr", "game.mp4"], "game.mp4", "missing.tvr cannot be read"),
            (["damaged.tvr", "game.mp4"], "game.mp4", "damaged.tvr is damaged"),
            (["tampered.tvr", "game.webm", "--scale", "1"], "game.webm",
             "tampered.tvr does not reproduce its game"),
        ]
        for args, out, says in cases:
            with self.subTest(args=args):
                done = self.export(*args)
                lines = [l for l in done.stderr.decode().splitlines() if l.strip()]
                self.assertEqual(done.returncode, 1, lines)
                self.assertTrue(lines and lines[-1].startswith("tirvan: " + says), lines)
                if "tampered" not in args[0]:
                    self.assertEqual(len(lines), 1, lines)
                self.assertFalse(os.path.exists(os.path.join(self.dir, out)), "a file was left")
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(["data"] + list(files)),
                                 "a partial file was left")


if __name__ == "__main__":
    BINARY, PICTURE, DATA, CORPUS = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:])
