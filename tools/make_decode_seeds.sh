#!/usr/bin/env bash
# Makes the seed corpus of the sound decoder's fuzz target (tests/fuzz/decode_corpus): a
# tiny file (a few KB) of each format the README names, files that change channels and rate
# mid-stream, one with a LOOPLENGTH tag, and WAV headers claiming absurd rates, channel
# counts and sizes. Run once when the formats change; the files are committed.
# Usage: tools/make_decode_seeds.sh [folder]   (needs ffmpeg, from tools/deps-test.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-tests/fuzz/decode_corpus}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -nostdin -v error -y "$@"; }
# tone FILE HZ RATE CHANNELS SECONDS ENCODE...
tone() {
  local file=$1 hz=$2 rate=$3 channels=$4 seconds=$5
  shift 5
  ff -f lavfi -i "sine=frequency=$hz:sample_rate=$rate:duration=$seconds" -ac "$channels" "$@" "$file"
}
# chained NAME ENCODE...: 0.1 s stereo at 44.1 kHz, then 0.1 s mono at 22.05 kHz, joined
chained() {
  local name=$1
  shift
  tone "$work/a" 440 44100 2 0.1 "$@"
  tone "$work/b" 660 22050 1 0.1 "$@"
  cat "$work/a" "$work/b" > "$out/$name"
}

tone "$out/pcm-s16.wav" 440 8000 1 0.1 -c:a pcm_s16le
tone "$out/pcm-u8.wav" 440 8000 2 0.1 -c:a pcm_u8
tone "$out/pcm-s24.wav" 440 8000 1 0.1 -c:a pcm_s24le
tone "$out/pcm-f32.wav" 440 8000 1 0.1 -c:a pcm_f32le
tone "$out/adpcm-ms.wav" 440 8000 1 0.2 -c:a adpcm_ms
tone "$out/mulaw.wav" 440 8000 1 0.2 -c:a pcm_mulaw
tone "$out/wmav1.wma" 440 22050 1 0.2 -c:a wmav1 -b:a 32k
tone "$out/wmav2.wma" 440 22050 2 0.2 -c:a wmav2 -b:a 32k
tone "$out/vorbis.ogg" 440 22050 1 0.2 -c:a libvorbis -q:a 0
tone "$out/opus.opus" 440 48000 1 0.1 -c:a libopus -b:a 16k
tone "$out/mp3.mp3" 440 22050 1 0.2 -c:a libmp3lame -b:a 32k
tone "$out/aac.aac" 440 22050 1 0.2 -c:a aac -b:a 24k -f adts
tone "$out/aac.m4a" 440 22050 1 0.2 -c:a aac -b:a 24k
tone "$out/flac.flac" 440 8000 1 0.2 -c:a flac
tone "$out/looplength.flac" 440 8000 1 0.2 -c:a flac -metadata LOOPLENGTH=1000
chained chained-vorbis.ogg -c:a libvorbis -q:a 0 -f ogg
chained chained-mp3.mp3 -c:a libmp3lame -b:a 32k -f mp3
chained chained-aac.aac -c:a aac -b:a 24k -f adts

# wav FILE RATE CHANNELS BITS FRAMES [CLAIMED]: a PCM header saying so, then FRAMES frames
wav() {
  python3 - "$@" <<'EOF'
import struct, sys
path, rate, channels, bits, frames = sys.argv[1], *map(int, sys.argv[2:6])
claimed = int(sys.argv[6]) if len(sys.argv) > 6 else None
align = channels * bits // 8
data = bytes((f * 37) & 0xFF for f in range(frames * align))
size = claimed if claimed is not None else len(data)
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", min(0xFFFFFFFF, 36 + size)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * align, align, bits) +
            b"data" + struct.pack("<I", size) + data)
EOF
}
wav "$out/rate-1hz.wav" 1 1 16 512
wav "$out/rate-384001hz.wav" 384001 2 16 512
wav "$out/channels-9.wav" 8000 9 16 64
wav "$out/claims-4gb.wav" 8000 1 8 1024 4294967280
ls -l "$out"
