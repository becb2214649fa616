// FFmpeg decoding for the sound layer: the file held open from its first read, the demuxer
// probed from its bytes, the first audio stream decoded and every frame converted from its
// own layout, rate and sample format to the device's, a bounded piece at a time.
#include "platform/sound/sound_decode.h"

#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {
constexpr int32_t MAX_DECODE_ERRORS = 64;      // bad packets or frames in a row before giving up
constexpr int32_t PENDING_FRAMES = 4096;       // converted frames held between reads, 93 ms
constexpr int32_t WHOLE_BLOCK_FRAMES = 4096;   // frames per step of a whole-file decode
constexpr int64_t WHOLE_RESERVE_SECONDS = 30;  // of a whole-file decode, room reserved at once
constexpr int32_t IO_BUFFER_BYTES = 32768;     // the demuxer's read buffer
constexpr int32_t MAX_PASSES_PER_READ = 8;     // a looping track shorter than a read/8 leaves gaps
constexpr int MIN_RATE = 1000;                 // frames per second; slower files are silent
constexpr int MAX_RATE = 384000;               // frames per second; faster files are silent
constexpr int MAX_CHANNELS = 8;                // more channels than this is silent
}  // namespace

// The input side of one conversion: what the resampler was set up for.
struct InputShape {
  AVChannelLayout layout = {};      // the frame's channels, in its order
  int rate = 0;                     // frames per second
  int format = AV_SAMPLE_FMT_NONE;  // AVSampleFormat of the frame
};

// One open file: the held descriptor, its demuxer and decoder, the frame being converted,
// the resampler, and converted frames not yet read.
struct AudioStream {
  std::string path;                       // as given to the open command
  PcmFormat format;                       // what the reader receives
  int fd = -1;                            // the file, held from the open to the close
  const AVInputFormat* probed = nullptr;  // the demuxer the first probe chose
  AVIOContext* io = nullptr;              // reads fd for the demuxer, from byte 0 each pass
  AVFormatContext* demuxer = nullptr;     // probed from the content
  AVCodecContext* decoder = nullptr;      // the first audio stream's decoder
  int streamIndex = -1;                   // that stream in the demuxer
  int64_t loopLength = 0;                 // frames per pass from a LOOPLENGTH tag; 0: all
  int64_t passFrames = 0;                 // decoded frames of this pass so far
  AVPacket* packet = nullptr;             // reused for every packet
  AVFrame* frame = nullptr;               // the decoded frame being converted
  int32_t frameOffset = 0;                // its frames already given to the resampler
  bool frameHeld = false;                 // frame holds frames not yet given to the resampler
  SwrContext* resampler = nullptr;        // set up for shape
  InputShape shape;                       // the input the resampler converts
  bool inputDone = false;                 // the demuxer has no more packets
  bool decoderDrained = false;            // the decoder was told the input ended
  bool decoderDone = false;               // every frame of the pass has been taken
  int32_t errors = 0;                     // bad packets or frames in a row
  std::vector<uint8_t> pending;           // converted frames, PENDING_FRAMES of room
  int32_t pendingStart = 0;               // first unread frame in pending
  int32_t pendingEnd = 0;                 // frames in pending
};

namespace {

AVSampleFormat AvFormatOf(PcmKind kind) {
  switch (kind) {
    case PcmKind::U8:
      return AV_SAMPLE_FMT_U8;
    case PcmKind::S16:
      return AV_SAMPLE_FMT_S16;
    case PcmKind::S32:
      return AV_SAMPLE_FMT_S32;
    case PcmKind::F32:
      return AV_SAMPLE_FMT_FLT;
  }
  return AV_SAMPLE_FMT_S16;
}

// The held file, read for the demuxer from wherever it asks; a file deleted or replaced
// on disk since it was opened is still the same file here.
int ReadHeld(void* opaque, uint8_t* buffer, int size) {
  AudioStream& s = *static_cast<AudioStream*>(opaque);
  ssize_t n;
  do {
    n = read(s.fd, buffer, static_cast<size_t>(size));
  } while (n < 0 && errno == EINTR);
  if (n == 0) return AVERROR_EOF;
  return n < 0 ? AVERROR(errno) : static_cast<int>(n);
}

int64_t SeekHeld(void* opaque, int64_t offset, int whence) {
  AudioStream& s = *static_cast<AudioStream*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat info;
    return fstat(s.fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : AVERROR(errno);
  }
  off_t at = lseek(s.fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// The demuxer may not open anything beyond the one file (playlists, references, URLs).
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// Opened without blocking, so a FIFO or device by that name cannot hang the game; only a
// regular file is kept.
int OpenRegularFile(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SaneRate(int rate) { return rate >= MIN_RATE && rate <= MAX_RATE; }
bool SaneChannels(int channels) { return channels >= 1 && channels <= MAX_CHANNELS; }

void CloseInput(AudioStream& s) {
  avcodec_free_context(&s.decoder);
  avformat_close_input(&s.demuxer);
  if (s.io != nullptr) av_freep(&s.io->buffer);
  avio_context_free(&s.io);
  s.streamIndex = -1;
}

// The length of one pass a file may state in a LOOPLENGTH tag (frames; with no LOOPSTART
// or LOOPSTART 0, the convention the loop is then the file's first frames).
int64_t LoopLengthTag(const AVFormatContext* demuxer, const AVStream* stream) {
  for (AVDictionary* tags : {demuxer->metadata, stream->metadata}) {
    const AVDictionaryEntry* start = av_dict_get(tags, "LOOPSTART", nullptr, 0);
    if (start != nullptr && std::strtoll(start->value, nullptr, 10) != 0) return 0;
    const AVDictionaryEntry* length = av_dict_get(tags, "LOOPLENGTH", nullptr, 0);
    if (length == nullptr) continue;
    long long frames = std::strtoll(length->value, nullptr, 10);
    return frames > 0 ? static_cast<int64_t>(frames) : 0;
  }
  return 0;
}

// Opens the demuxer and decoder over the held file from its first byte.
bool OpenInput(AudioStream& s) {
  if (s.fd < 0 || lseek(s.fd, 0, SEEK_SET) != 0) return false;
  auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
  if (buffer == nullptr) return false;
  s.io = avio_alloc_context(buffer, IO_BUFFER_BYTES, 0, &s, ReadHeld, nullptr, SeekHeld);
  s.demuxer = s.io != nullptr ? avformat_alloc_context() : nullptr;
  if (s.demuxer == nullptr) {
    if (s.io == nullptr) av_free(buffer);
    CloseInput(s);
    return false;
  }
  s.demuxer->pb = s.io;
  s.demuxer->io_open = RefuseNestedOpen;
  // The path goes along only as a name (its extension is a hint to the probe).
  if (avformat_open_input(&s.demuxer, s.path.c_str(), s.probed, nullptr) < 0) {
    CloseInput(s);
    return false;
  }
  s.probed = s.demuxer->iformat;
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
  const AVCodecParameters* par = s.demuxer->streams[s.streamIndex]->codecpar;
  if ((par->sample_rate != 0 && !SaneRate(par->sample_rate)) ||
      par->ch_layout.nb_channels > MAX_CHANNELS) {
    CloseInput(s);
    return false;
  }
  s.decoder = avcodec_alloc_context3(codec);
  if (s.decoder == nullptr || avcodec_parameters_to_context(s.decoder, par) < 0) {
    CloseInput(s);
    return false;
  }
  s.decoder->thread_count = 1;
  if (avcodec_open2(s.decoder, codec, nullptr) < 0) {
    CloseInput(s);
    return false;
  }
  s.loopLength = LoopLengthTag(s.demuxer, s.demuxer->streams[s.streamIndex]);
  s.passFrames = 0;
  s.inputDone = false;
  s.decoderDrained = false;
  s.decoderDone = false;
  s.errors = 0;
  return true;
}

void DropFrame(AudioStream& s) {
  av_frame_unref(s.frame);
  s.frameHeld = false;
  s.frameOffset = 0;
}

// WAV and WMA report no channel order, so the usual layout for their count stands in.
bool LayoutOf(const AVFrame* frame, AVChannelLayout& layout) {
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    return true;
  }
  return av_channel_layout_copy(&layout, &frame->ch_layout) >= 0;
}

bool SameShape(const InputShape& shape, const AVFrame* frame, const AVChannelLayout& layout) {
  return shape.rate == frame->sample_rate && shape.format == frame->format &&
         av_channel_layout_compare(&shape.layout, &layout) == 0;
}

void FreeResampler(AudioStream& s) {
  swr_free(&s.resampler);
  av_channel_layout_uninit(&s.shape.layout);
  s.shape = InputShape{};
}

bool MakeResampler(AudioStream& s, const AVFrame* frame, AVChannelLayout& layout) {
  AVChannelLayout out = {};
  av_channel_layout_default(&out, s.format.channels);
  int ret = swr_alloc_set_opts2(&s.resampler, &out, AvFormatOf(s.format.kind), s.format.rate,
                                &layout, static_cast<AVSampleFormat>(frame->format),
                                frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&out);
  if (ret < 0 || swr_init(s.resampler) < 0) {
    swr_free(&s.resampler);
    return false;
  }
  s.shape.rate = frame->sample_rate;
  s.shape.format = frame->format;
  av_channel_layout_uninit(&s.shape.layout);
  av_channel_layout_copy(&s.shape.layout, &layout);
  return true;
}

// Puts what the resampler makes of count input frames (none: its tail) into pending.
bool ConvertInto(AudioStream& s, const uint8_t** input, int count) {
  uint8_t* out = s.pending.data();
  int made = swr_convert(s.resampler, &out, PENDING_FRAMES, input, count);
  s.pendingStart = 0;
  s.pendingEnd = made > 0 ? made : 0;
  return s.pendingEnd > 0;
}

// The most input frames whose output surely fits in pending.
int SliceFrames(AudioStream& s, int available) {
  int slice = available;
  while (slice > 1 && swr_get_out_samples(s.resampler, slice) > PENDING_FRAMES) slice /= 2;
  return slice;
}

// Gives the held frame's next slice to the resampler, first making sure the resampler is
// set up for this frame's shape: a change of channels, rate or sample format mid-file
// first takes the old resampler's tail, then starts a new one.
bool ConvertHeldFrame(AudioStream& s) {
  const AVFrame* frame = s.frame;
  AVChannelLayout layout = {};
  if (!LayoutOf(frame, layout)) {
    DropFrame(s);
    return false;
  }
  bool same = s.resampler != nullptr && SameShape(s.shape, frame, layout);
  if (s.resampler != nullptr && !same) {
    av_channel_layout_uninit(&layout);
    if (ConvertInto(s, nullptr, 0)) return true;
    FreeResampler(s);
    return false;
  }
  if (s.resampler == nullptr && !MakeResampler(s, frame, layout)) {
    av_channel_layout_uninit(&layout);
    DropFrame(s);
    ++s.errors;
    return false;
  }
  av_channel_layout_uninit(&layout);
  int channels = frame->ch_layout.nb_channels;
  auto sampleFormat = static_cast<AVSampleFormat>(frame->format);
  int sampleBytes = av_get_bytes_per_sample(sampleFormat);
  bool planar = av_sample_fmt_is_planar(sampleFormat) != 0;
  int slice = SliceFrames(s, frame->nb_samples - s.frameOffset);
  const uint8_t* planes[MAX_CHANNELS] = {};
  for (int p = 0; p < (planar ? channels : 1); ++p)
    planes[p] = frame->extended_data[p] +
                static_cast<size_t>(s.frameOffset) * sampleBytes * (planar ? 1 : channels);
  bool made = ConvertInto(s, planes, slice);
  s.frameOffset += slice;
  if (s.frameOffset >= frame->nb_samples) DropFrame(s);
  return made;
}

// A frame the resampler can take: known sample format, sane rate and channel count. Past
// the file's stated loop length the rest of the pass is cut off.
bool TakeFrame(AudioStream& s) {
  AVFrame* frame = s.frame;
  bool sane = SaneRate(frame->sample_rate) && SaneChannels(frame->ch_layout.nb_channels) &&
              av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format)) > 0 &&
              frame->nb_samples > 0 && frame->extended_data != nullptr;
  if (!sane) {
    av_frame_unref(frame);
    ++s.errors;
    return false;
  }
  if (s.loopLength > 0) {
    int64_t left = s.loopLength - s.passFrames;
    if (left <= 0) {
      av_frame_unref(frame);
      s.decoderDone = true;
      return false;
    }
    if (frame->nb_samples > left) frame->nb_samples = static_cast<int>(left);
  }
  s.passFrames += frame->nb_samples;
  s.errors = 0;
  s.frameHeld = true;
  s.frameOffset = 0;
  return true;
}

// Feeds the decoder its next packet of our stream; at the end of the input it is told so,
// and gives back the frames it still holds (the last ones of the file).
void FeedDecoder(AudioStream& s) {
  while (!s.inputDone) {
    int ret = av_read_frame(s.demuxer, s.packet);
    if (ret < 0) {
      s.inputDone = true;
      break;
    }
    bool ours = s.packet->stream_index == s.streamIndex;
    if (ours && avcodec_send_packet(s.decoder, s.packet) < 0 && ++s.errors > MAX_DECODE_ERRORS)
      s.inputDone = true;
    av_packet_unref(s.packet);
    if (ours) return;
  }
  if (!s.decoderDrained) {
    s.decoderDrained = true;
    avcodec_send_packet(s.decoder, nullptr);
  }
}

// The next decoded frame of this pass into s.frame; false when the pass has ended.
bool DecodeNextFrame(AudioStream& s) {
  while (!s.decoderDone) {
    int ret = avcodec_receive_frame(s.decoder, s.frame);
    if (ret == 0) {
      if (TakeFrame(s)) return true;
      if (s.errors > MAX_DECODE_ERRORS) s.decoderDone = true;
    } else if (ret == AVERROR(EAGAIN) && !s.decoderDrained) {
      FeedDecoder(s);
    } else if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF || ++s.errors > MAX_DECODE_ERRORS) {
      s.decoderDone = true;
    }
  }
  return false;
}

// Refills pending with the next converted frames. False when the pass has ended; the
// resampler's tail is kept back when the file is about to start over, so the loop runs on
// through it without a seam.
bool Refill(AudioStream& s, bool repeat) {
  while (true) {
    if (s.frameHeld) {
      if (ConvertHeldFrame(s)) return true;
      if (s.errors > MAX_DECODE_ERRORS) s.decoderDone = true;
      continue;
    }
    if (s.demuxer != nullptr && DecodeNextFrame(s)) continue;
    if (repeat || s.resampler == nullptr) return false;
    if (ConvertInto(s, nullptr, 0)) return true;
    FreeResampler(s);
    return false;
  }
}

// The same file from its first byte, with a fresh demuxer and decoder; the resampler is
// kept so a loop has no seam.
bool Reopen(AudioStream& s) {
  if (s.frameHeld) DropFrame(s);
  CloseInput(s);
  return OpenInput(s);
}

}  // namespace

int32_t PcmFrameBytes(const PcmFormat& format) {
  int32_t sample = format.kind == PcmKind::U8 ? 1 : format.kind == PcmKind::S16 ? 2 : 4;
  return sample * format.channels;
}

AudioStream* OpenAudioStream(const char* path, const PcmFormat& format) {
  if (path == nullptr || format.channels <= 0 || format.channels > MAX_CHANNELS) return nullptr;
  if (format.rate <= 0) return nullptr;
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });  // a broken file says nothing
  AudioStream* s = new AudioStream;
  s->path = path;
  s->format = format;
  s->fd = OpenRegularFile(path);
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
  s->pending.resize(static_cast<size_t>(PENDING_FRAMES) *
                    static_cast<size_t>(PcmFrameBytes(format)));
  if (s->fd < 0 || s->packet == nullptr || s->frame == nullptr || !OpenInput(*s)) {
    CloseAudioStream(s);
    return nullptr;
  }
  return s;
}

void CloseAudioStream(AudioStream* stream) {
  if (stream == nullptr) return;
  CloseInput(*stream);
  FreeResampler(*stream);
  av_frame_free(&stream->frame);
  av_packet_free(&stream->packet);
  if (stream->fd >= 0) close(stream->fd);
  delete stream;
}

void RestartAudioStream(AudioStream* stream) {
  if (stream == nullptr) return;
  FreeResampler(*stream);
  stream->pendingStart = 0;
  stream->pendingEnd = 0;
  Reopen(*stream);
}

int32_t ReadAudioStream(AudioStream* stream, uint8_t* out, int32_t frames, bool repeat) {
  if (stream == nullptr || frames <= 0) return 0;
  AudioStream& s = *stream;
  int32_t bytes = PcmFrameBytes(s.format);
  int32_t made = 0;
  int32_t passes = 0;      // start-overs in this read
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
    if (Refill(s, repeat)) continue;
    // The end of the file: start over; a pass that yields nothing stops the loop.
    if (!repeat || freshPass) break;
    if (++passes > MAX_PASSES_PER_READ) {
      // A track this short would have the read open the file again and again; the rest of
      // this read is silence and the next read goes on with it.
      std::memset(out + static_cast<size_t>(made) * bytes, 0,
                  static_cast<size_t>(frames - made) * bytes);
      made = frames;
      break;
    }
    if (!Reopen(s)) break;
    freshPass = true;
  }
  return made;
}

bool ReadWholeStream(AudioStream* stream, int64_t maxFrames, std::vector<uint8_t>& out) {
  out.clear();
  if (stream == nullptr || maxFrames <= 0) return false;
  size_t bytes = static_cast<size_t>(PcmFrameBytes(stream->format));
  // Room is only reserved (pages never written cost nothing), so a result up to that long
  // is never copied to a bigger buffer half-way.
  int64_t room = std::min<int64_t>(maxFrames, WHOLE_RESERVE_SECONDS * stream->format.rate);
  out.reserve(static_cast<size_t>(room) * bytes);
  int64_t total = 0;
  while (total < maxFrames) {
    int32_t want = WHOLE_BLOCK_FRAMES;
    if (maxFrames - total < want) want = static_cast<int32_t>(maxFrames - total);
    out.resize(static_cast<size_t>(total + want) * bytes);
    int32_t got =
        ReadAudioStream(stream, out.data() + static_cast<size_t>(total) * bytes, want, false);
    total += got;
    if (got < want) break;
  }
  out.resize(static_cast<size_t>(total) * bytes);
  out.shrink_to_fit();
  return total > 0;
}

bool DecodeWholeFile(const char* path, const PcmFormat& format, int64_t maxFrames,
                     std::vector<uint8_t>& out) {
  out.clear();
  AudioStream* stream = OpenAudioStream(path, format);
  if (stream == nullptr) return false;
  bool ok = ReadWholeStream(stream, maxFrames, out);
  CloseAudioStream(stream);
  return ok;
}

void ReturnFreedDecoderMemory() {
#ifndef __EMSCRIPTEN__
  // glibc sets its allocator up on its first use. Where another allocator serves malloc
  // (the sanitizers' does), that first use is this call, and two threads making it at once
  // both take glibc's main arena as their own: glibc then aborts as the second one ends
  // ("a->attached_threads > 0"). One trim at a time costs nothing that matters.
  static std::mutex trimming;
  std::lock_guard<std::mutex> guard(trimming);
  malloc_trim(0);
#endif
}
