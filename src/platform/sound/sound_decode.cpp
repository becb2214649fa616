// FFmpeg decoding for the sound layer: demuxer probed from the file's bytes, the first
// audio stream decoded and converted by libswresample to the device's sample format.
#include "platform/sound/sound_decode.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {
constexpr int32_t MAX_DECODE_ERRORS = 64;      // bad packets in a row before giving up
constexpr int32_t PENDING_FRAMES = 16384;      // converted frames held between reads
constexpr int32_t WHOLE_BLOCK_FRAMES = 4096;   // frames per step of a whole-file decode
}  // namespace

// One open file: its demuxer and decoder, the resampler, and converted frames not yet read.
struct AudioStream {
  std::string path;                     // as given to the open command
  PcmFormat format;                     // what the reader receives
  AVFormatContext* demuxer = nullptr;   // probed from the content
  AVCodecContext* decoder = nullptr;    // the first audio stream's decoder
  int streamIndex = -1;                 // that stream in the demuxer
  AVPacket* packet = nullptr;           // reused for every packet
  AVFrame* frame = nullptr;             // reused for every decoded frame
  SwrContext* resampler = nullptr;      // made from the first frame's layout
  bool inputDone = false;               // the demuxer has no more packets
  bool decoderDone = false;             // every frame of the input has been taken
  bool resamplerDrained = false;        // the resampler's tail has been taken
  int32_t errors = 0;                   // bad packets or frames in a row
  std::vector<uint8_t> pending;         // converted frames
  int32_t pendingStart = 0;             // first unread frame in pending
  int32_t pendingEnd = 0;               // frames in pending
};

namespace {

AVSampleFormat AvFormatOf(PcmKind kind) {
  switch (kind) {
    case PcmKind::U8: return AV_SAMPLE_FMT_U8;
    case PcmKind::S16: return AV_SAMPLE_FMT_S16;
    case PcmKind::S32: return AV_SAMPLE_FMT_S32;
    case PcmKind::F32: return AV_SAMPLE_FMT_FLT;
  }
  return AV_SAMPLE_FMT_S16;
}

bool IsRegularFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void CloseInput(AudioStream& s) {
  avcodec_free_context(&s.decoder);
  avformat_close_input(&s.demuxer);
  s.streamIndex = -1;
}

// Opens the demuxer and decoder. Only the file protocol is allowed, so a name can never
// turn into a network address or another file.
bool OpenInput(AudioStream& s) {
  if (!IsRegularFile(s.path.c_str())) return false;
  std::string url = "file:" + s.path;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  int ret = avformat_open_input(&s.demuxer, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (ret < 0) return false;
  if (avformat_find_stream_info(s.demuxer, nullptr) < 0) {
    CloseInput(s);
    return false;
  }
  const AVCodec* codec = nullptr;
  s.streamIndex = av_find_best_stream(s.demuxer, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (s.streamIndex < 0 || codec == nullptr) {
    CloseInput(s);
    return false;
  }
  s.decoder = avcodec_alloc_context3(codec);
  if (s.decoder == nullptr ||
      avcodec_parameters_to_context(s.decoder, s.demuxer->streams[s.streamIndex]->codecpar) < 0) {
    CloseInput(s);
    return false;
  }
  s.decoder->thread_count = 1;
  if (avcodec_open2(s.decoder, codec, nullptr) < 0) {
    CloseInput(s);
    return false;
  }
  s.inputDone = false;
  s.decoderDone = false;
  s.errors = 0;
  return true;
}

// Makes the resampler from the first decoded frame; WAV and WMA report no channel order,
// so the usual layout for their channel count stands in.
bool MakeResampler(AudioStream& s, const AVFrame* frame) {
  AVChannelLayout in;
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
    int channels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 1;
    av_channel_layout_default(&in, channels);
  } else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout out;
  av_channel_layout_default(&out, s.format.channels);
  int ret = swr_alloc_set_opts2(&s.resampler, &out, AvFormatOf(s.format.kind), s.format.rate,
                                &in, static_cast<AVSampleFormat>(frame->format),
                                frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (ret < 0 || swr_init(s.resampler) < 0) {
    swr_free(&s.resampler);
    return false;
  }
  return true;
}

// Converts one decoded frame (or, with nullptr, the resampler's tail) into pending.
void Convert(AudioStream& s, const AVFrame* frame) {
  int inFrames = frame ? frame->nb_samples : 0;
  int room = swr_get_out_samples(s.resampler, inFrames);
  if (room <= 0) return;
  int32_t bytes = PcmFrameBytes(s.format);
  if (static_cast<int64_t>(room) * bytes > static_cast<int64_t>(s.pending.size()))
    s.pending.resize(static_cast<size_t>(room) * static_cast<size_t>(bytes));
  uint8_t* out = s.pending.data();
  int made = swr_convert(s.resampler, &out, room,
                         frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                         inFrames);
  s.pendingStart = 0;
  s.pendingEnd = made > 0 ? made : 0;
}

// Feeds the decoder its next packet of our stream. At the end of the input the decoder is
// not drained: all a drain gives back is the overlap tail of the last block (for wmav2 the
// half-built padding frame behind a loop), so without it a looped track is exact.
void FeedDecoder(AudioStream& s) {
  while (!s.inputDone) {
    int ret = av_read_frame(s.demuxer, s.packet);
    if (ret < 0) {
      s.inputDone = true;
      return;
    }
    bool ours = s.packet->stream_index == s.streamIndex;
    if (ours && avcodec_send_packet(s.decoder, s.packet) < 0 && ++s.errors > MAX_DECODE_ERRORS)
      s.inputDone = true;
    av_packet_unref(s.packet);
    if (ours) return;
  }
}

// Refills pending with the next decoded frame. False when the file has ended; the
// resampler's tail is kept back when the file is about to start over.
bool Refill(AudioStream& s, bool repeat) {
  while (!s.decoderDone) {
    int ret = avcodec_receive_frame(s.decoder, s.frame);
    if (ret == 0) {
      s.errors = 0;
      bool ready = s.resampler != nullptr || MakeResampler(s, s.frame);
      if (ready) Convert(s, s.frame);
      av_frame_unref(s.frame);
      if (s.pendingEnd > 0) return true;
    } else if (ret == AVERROR(EAGAIN) && !s.inputDone) {
      FeedDecoder(s);
    } else if (ret == AVERROR(EAGAIN)) {
      s.decoderDone = true;  // every packet is in and every frame it gave is out
    } else if (ret == AVERROR_EOF || ++s.errors > MAX_DECODE_ERRORS) {
      s.decoderDone = true;
    }
  }
  if (repeat || s.resampler == nullptr || s.resamplerDrained) return false;
  s.resamplerDrained = true;
  Convert(s, nullptr);
  return s.pendingEnd > 0;
}

// The same file from its first packet; the resampler is kept so a loop has no seam.
bool Reopen(AudioStream& s) {
  CloseInput(s);
  return OpenInput(s);
}

}  // namespace

int32_t PcmFrameBytes(const PcmFormat& format) {
  int32_t sample = format.kind == PcmKind::U8 ? 1 : format.kind == PcmKind::S16 ? 2 : 4;
  return sample * format.channels;
}

AudioStream* OpenAudioStream(const char* path, const PcmFormat& format) {
  if (path == nullptr || format.channels <= 0 || format.rate <= 0) return nullptr;
  av_log_set_level(AV_LOG_QUIET);  // a broken file is silent, and says nothing either
  AudioStream* s = new AudioStream;
  s->path = path;
  s->format = format;
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
  s->pending.resize(static_cast<size_t>(PENDING_FRAMES) * static_cast<size_t>(PcmFrameBytes(format)));
  if (s->packet == nullptr || s->frame == nullptr || !OpenInput(*s)) {
    CloseAudioStream(s);
    return nullptr;
  }
  return s;
}

void CloseAudioStream(AudioStream* stream) {
  if (stream == nullptr) return;
  CloseInput(*stream);
  swr_free(&stream->resampler);
  av_frame_free(&stream->frame);
  av_packet_free(&stream->packet);
  delete stream;
}

void RestartAudioStream(AudioStream* stream) {
  if (stream == nullptr) return;
  swr_free(&stream->resampler);
  stream->resamplerDrained = false;
  stream->pendingStart = 0;
  stream->pendingEnd = 0;
  Reopen(*stream);
}

int32_t ReadAudioStream(AudioStream* stream, uint8_t* out, int32_t frames, bool repeat) {
  if (stream == nullptr || frames <= 0) return 0;
  AudioStream& s = *stream;
  int32_t bytes = PcmFrameBytes(s.format);
  int32_t made = 0;
  bool freshPass = false;  // nothing has come out since the last start-over
  while (made < frames) {
    if (s.pendingStart < s.pendingEnd) {
      int32_t n = s.pendingEnd - s.pendingStart;
      if (n > frames - made) n = frames - made;
      std::memcpy(out + static_cast<size_t>(made) * bytes,
                  s.pending.data() + static_cast<size_t>(s.pendingStart) * bytes,
                  static_cast<size_t>(n) * bytes);
      s.pendingStart += n;
      made += n;
      freshPass = false;
      continue;
    }
    if (s.demuxer != nullptr && Refill(s, repeat)) continue;
    // The end of the file: start over once; a pass that yields nothing stops the loop.
    if (!repeat || freshPass || !Reopen(s)) break;
    freshPass = true;
  }
  return made;
}

bool DecodeWholeFile(const char* path, const PcmFormat& format, int64_t maxFrames,
                     std::vector<uint8_t>& out) {
  out.clear();
  AudioStream* stream = OpenAudioStream(path, format);
  if (stream == nullptr) return false;
  size_t bytes = static_cast<size_t>(PcmFrameBytes(format));
  int64_t total = 0;
  while (total < maxFrames) {
    int32_t want = WHOLE_BLOCK_FRAMES;
    if (maxFrames - total < want) want = static_cast<int32_t>(maxFrames - total);
    out.resize(static_cast<size_t>(total + want) * bytes);
    int32_t got = ReadAudioStream(stream, out.data() + static_cast<size_t>(total) * bytes, want, false);
    total += got;
    if (got < want) break;
  }
  out.resize(static_cast<size_t>(total) * bytes);
  CloseAudioStream(stream);
  return total > 0;
}
