// Writing the sound set: effects as 16-bit PCM WAV (written directly), music as wmav2 in
// ASF through libavformat/libavcodec, padded and tagged so the decoded file is exactly one loop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "soundgen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

namespace {

void PutLe(std::FILE* f, uint32_t value, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), f);
}

int16_t ToPcm16(float v) {
  float clamped = std::max(-1.0f, std::min(1.0f, v));
  return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

// Sends one frame (or the flush, with nullptr) and writes every packet that comes out.
bool EncodeAndWrite(AVCodecContext* encoder, AVFormatContext* out, AVStream* stream,
                    const AVFrame* frame, AVPacket* packet) {
  if (avcodec_send_frame(encoder, frame) < 0) return false;
  while (true) {
    int ret = avcodec_receive_packet(encoder, packet);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
    if (ret < 0) return false;
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(out, packet) < 0) return false;
  }
}

}  // namespace

bool WriteWav16(const char* path, const std::vector<float>& samples, int32_t channels) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  PutLe(f, 36 + dataBytes, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  PutLe(f, 16, 4);  // fmt chunk size
  PutLe(f, 1, 2);   // PCM
  PutLe(f, static_cast<uint32_t>(channels), 2);
  PutLe(f, SOUNDGEN_RATE, 4);
  PutLe(f, static_cast<uint32_t>(SOUNDGEN_RATE * channels * 2), 4);  // bytes per second
  PutLe(f, static_cast<uint32_t>(channels * 2), 2);                  // bytes per frame
  PutLe(f, 16, 2);                                                   // bits per sample
  std::fwrite("data", 1, 4, f);
  PutLe(f, dataBytes, 4);
  for (float v : samples) PutLe(f, static_cast<uint16_t>(ToPcm16(v)), 2);
  return std::fclose(f) == 0;
}

bool WriteLoopedWma(const char* path, const std::vector<float>& stereo, int32_t bitRate) {
  int64_t frames = static_cast<int64_t>(stereo.size() / 2);
  if (frames < WMA_FRAME || frames % WMA_FRAME != 0) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  AVFormatContext* out = nullptr;
  if (codec == nullptr || avformat_alloc_output_context2(&out, nullptr, "asf", path) < 0)
    return false;
  out->flags |= AVFMT_FLAG_BITEXACT;  // no encoder version or clock in the file
  // A drained decoder gives back one more, half-built frame after the padding frame behind
  // the loop; the tag says where a pass ends, so the repeat runs on from the loop's end.
  av_dict_set_int(&out->metadata, "LOOPLENGTH", frames, 0);
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = stream != nullptr && encoder != nullptr && frame != nullptr && packet != nullptr;
  if (ok) {
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;  // the only format wmav2 takes
    encoder->sample_rate = SOUNDGEN_RATE;
    encoder->bit_rate = bitRate;
    encoder->time_base = AVRational{1, SOUNDGEN_RATE};
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    av_channel_layout_default(&encoder->ch_layout, 2);
    if (out->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(encoder, codec, nullptr) >= 0 && encoder->frame_size == WMA_FRAME &&
         avcodec_parameters_from_context(stream->codecpar, encoder) >= 0;
  }
  if (ok) {
    stream->time_base = encoder->time_base;
    ok =
        avio_open(&out->pb, path, AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  }
  if (ok) {
    frame->nb_samples = WMA_FRAME;
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = SOUNDGEN_RATE;
    ok = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) >= 0 &&
         av_frame_get_buffer(frame, 0) >= 0;
  }
  // The loop's last frame, the loop, then its first frame: the round trip drops one frame at
  // each end, and what it drops overlaps the loop exactly as the repeat will.
  int64_t total = frames + 2 * WMA_FRAME;
  for (int64_t first = 0; ok && first < total; first += WMA_FRAME) {
    ok = av_frame_make_writable(frame) >= 0;
    float* left = reinterpret_cast<float*>(frame->data[0]);
    float* right = reinterpret_cast<float*>(frame->data[1]);
    for (int32_t i = 0; ok && i < WMA_FRAME; ++i) {
      int64_t source = ((first + i - WMA_FRAME) % frames + frames) % frames;
      left[i] = stereo[static_cast<size_t>(2 * source)];
      right[i] = stereo[static_cast<size_t>(2 * source + 1)];
    }
    frame->pts = first;
    ok = ok && EncodeAndWrite(encoder, out, stream, frame, packet);
  }
  ok = ok && EncodeAndWrite(encoder, out, stream, nullptr, packet);
  ok = ok && av_write_trailer(out) >= 0;
  if (out->pb != nullptr) avio_closep(&out->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  avformat_free_context(out);
  return ok;
}

bool WriteSoundSet(const char* dir, int32_t musicBitRate) {
  bool ok = true;
  for (int32_t i = 0; i < EFFECT_COUNT; ++i) {
    std::string path = std::string(dir) + "/" + EFFECT_FILES[i];
    ok = WriteWav16(path.c_str(), RenderEffect(i), 1) && ok;
  }
  for (int32_t t = 0; t < MUSIC_COUNT; ++t) {
    std::string path = std::string(dir) + "/" + MUSIC_FILES[t];
    ok = WriteLoopedWma(path.c_str(), RenderMusic(t), musicBitRate) && ok;
  }
  return ok;
}
