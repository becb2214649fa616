// The export: the replay played through the frame loop headless, each frame painted with
// the sheets and the text layer and its sounds mixed offline (960 stereo frames at 48 kHz
// for each 20 ms frame), the picture scaled by whole pixels into BT.601 YUV 4:2:0 and both
// handed to FFmpeg's encoders and muxer. The file is written beside OUT under a temporary
// name and renamed to OUT only when complete; a failure removes it.
#include "platform/video_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/language.h"
#include "platform/sound/sound_commands.h"
#include "platform/sound/sound_offline.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

namespace {

constexpr int32_t FRAMES_PER_SECOND = 50;  // the game's frames, 20 ms each
constexpr int32_t AUDIO_PER_FRAME = EXPORT_AUDIO_RATE / FRAMES_PER_SECOND;  // 960 frames
constexpr int32_t PROGRESS_FRAMES = 50;  // the progress line is renewed once a video second

// One container and its two codecs.
struct Kind {
  const char* extension;  // ".mp4"
  const char* muxer;      // FFmpeg's format name
  const char* video;      // encoder names
  const char* audio;
};
constexpr Kind KINDS[] = {{".mp4", "mp4", "libx264", "aac"},
                          {".webm", "webm", "libvpx-vp9", "libopus"}};

struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
};

struct Export {
  const Kind* kind = nullptr;
  std::string temp;  // the file being written
  AVFormatContext* format = nullptr;
  Encoder video, audio;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  AVAudioFifo* fifo = nullptr;
  int64_t samplesSent = 0;
};

bool progressOpen = false;  // the progress line is on stderr without its line break yet

// Problems the playback reports (a replay that goes astray) start on a line of their own.
void ExportProblem(const char* line) {
  if (progressOpen) std::fputc('\n', stderr);
  progressOpen = false;
  std::fprintf(stderr, "tirvan: %s\n", line);
}

bool EndsWith(const char* text, const char* tail) {
  const size_t n = std::strlen(text), m = std::strlen(tail);
  if (n <= m) return false;
  for (size_t i = 0; i < m; ++i) {
    char c = text[n - m + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

void Say(const char* format, const char* a, const char* b = "") {
  char line[1024];
  std::snprintf(line, sizeof line, format, a, b);
  ExportProblem(line);
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool OpenEncoder(Export& e, Encoder& enc, const char* name, int32_t width, int32_t height) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (codec == nullptr) return false;
  enc.codec = avcodec_alloc_context3(codec);
  enc.stream = avformat_new_stream(e.format, nullptr);
  if (enc.codec == nullptr || enc.stream == nullptr) return false;
  AVCodecContext* c = enc.codec;
  AVDictionary* options = nullptr;
  if (codec->type == AVMEDIA_TYPE_VIDEO) {
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, FRAMES_PER_SECOND};
    c->framerate = AVRational{FRAMES_PER_SECOND, 1};
    c->gop_size = 2 * FRAMES_PER_SECOND;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    c->thread_count = 0;  // as many as the machine gives this process
    if (codec->id == AV_CODEC_ID_H264) {
      av_dict_set(&options, "preset", "ultrafast", 0);
      av_dict_set(&options, "crf", "20", 0);
    } else {
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "crf", "32", 0);
      c->bit_rate = 0;
    }
  } else {
    c->sample_rate = EXPORT_AUDIO_RATE;
    av_channel_layout_default(&c->ch_layout, OFFLINE_CHANNELS);
    c->sample_fmt = codec->id == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    c->bit_rate = codec->id == AV_CODEC_ID_AAC ? 160000 : 128000;
    c->time_base = AVRational{1, EXPORT_AUDIO_RATE};
    if (codec->id == AV_CODEC_ID_AAC) av_dict_set(&options, "aac_coder", "fast", 0);
  }
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int opened = avcodec_open2(c, codec, &options);
  av_dict_free(&options);
  if (opened < 0) return false;
  enc.stream->time_base = c->time_base;
  return avcodec_parameters_from_context(enc.stream->codecpar, c) >= 0;
}

// Hands a frame (nullptr: the end) to the encoder and writes every packet it gives back.
bool Encode(Export& e, Encoder& enc, AVFrame* frame) {
  if (avcodec_send_frame(enc.codec, frame) < 0) return false;
  for (;;) {
    const int got = avcodec_receive_packet(enc.codec, e.packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    // A picture lasts one frame; said outright, the container's length holds the last one.
    if (e.packet->duration == 0 && enc.codec->codec_type == AVMEDIA_TYPE_VIDEO)
      e.packet->duration = 1;
    av_packet_rescale_ts(e.packet, enc.codec->time_base, enc.stream->time_base);
    e.packet->stream_index = enc.stream->index;
    if (av_interleaved_write_frame(e.format, e.packet) < 0) return false;
  }
}

// The back buffer at the scale, BT.601 in limited range: each game pixel's Y, U and V once,
// then each luma row repeated; a chroma sample takes the mean of the four scaled pixels it
// covers (at an even scale, four times the same one). Rows the game did not change since
// the last frame are left as the picture holds them.
struct Scaler {
  int32_t scale;
  bool first = true;                 // nothing converted yet
  std::vector<uint32_t> last;        // the back buffer as last converted
  std::vector<uint8_t> changed;      // per game row: 1 when it differs from last
  std::vector<uint8_t> y, u, v;      // per game pixel
  std::vector<int32_t> left, right;  // per chroma column: the game columns it covers
  std::vector<int32_t> top, bottom;  // per chroma row: the game rows it covers
};

void StartScaler(Scaler& s, int32_t scale) {
  s.scale = scale;
  s.last.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
  s.changed.resize(SCREEN_HEIGHT);
  s.y.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
  s.u.resize(s.y.size());
  s.v.resize(s.y.size());
  for (int32_t cx = 0; cx < SCREEN_WIDTH * scale / 2; ++cx) {
    s.left.push_back((2 * cx) / scale);
    s.right.push_back((2 * cx + 1) / scale);
  }
  for (int32_t cy = 0; cy < SCREEN_HEIGHT * scale / 2; ++cy) {
    s.top.push_back((2 * cy) / scale);
    s.bottom.push_back((2 * cy + 1) / scale);
  }
}

void FillPicture(AVFrame* f, Scaler& s) {
  for (int32_t gy = 0; gy < SCREEN_HEIGHT; ++gy) {
    const uint32_t* now = BackBuffer.pixels + gy * SCREEN_WIDTH;
    uint32_t* was = s.last.data() + gy * SCREEN_WIDTH;
    s.changed[gy] = s.first || std::memcmp(now, was, SCREEN_WIDTH * sizeof(uint32_t)) != 0;
    if (!s.changed[gy]) continue;
    std::memcpy(was, now, SCREEN_WIDTH * sizeof(uint32_t));
    for (int32_t i = gy * SCREEN_WIDTH; i < (gy + 1) * SCREEN_WIDTH; ++i) {
      const uint32_t p = BackBuffer.pixels[i];
      const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      s.y[i] = static_cast<uint8_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
      s.u[i] = static_cast<uint8_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
      s.v[i] = static_cast<uint8_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
    }
  }
  s.first = false;
  const int32_t scale = s.scale, width = SCREEN_WIDTH * scale;
  for (int32_t gy = 0; gy < SCREEN_HEIGHT; ++gy) {
    if (!s.changed[gy]) continue;
    uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(gy * scale) * f->linesize[0];
    const uint8_t* from = s.y.data() + gy * SCREEN_WIDTH;
    for (int32_t gx = 0; gx < SCREEN_WIDTH; ++gx) std::memset(row + gx * scale, from[gx], scale);
    for (int32_t k = 1; k < scale; ++k)
      std::memcpy(row + static_cast<ptrdiff_t>(k) * f->linesize[0], row,
                  static_cast<size_t>(width));
  }
  const int32_t cw = static_cast<int32_t>(s.left.size()), ch = static_cast<int32_t>(s.top.size());
  for (int32_t cy = 0; cy < ch; ++cy) {
    if (!s.changed[s.top[cy]] && !s.changed[s.bottom[cy]]) continue;
    uint8_t* ur = f->data[1] + static_cast<ptrdiff_t>(cy) * f->linesize[1];
    uint8_t* vr = f->data[2] + static_cast<ptrdiff_t>(cy) * f->linesize[2];
    const int32_t t = s.top[cy] * SCREEN_WIDTH, b = s.bottom[cy] * SCREEN_WIDTH;
    for (int32_t cx = 0; cx < cw; ++cx) {
      const int32_t l = s.left[cx], r = s.right[cx];
      ur[cx] = static_cast<uint8_t>((s.u[t + l] + s.u[t + r] + s.u[b + l] + s.u[b + r] + 2) / 4);
      vr[cx] = static_cast<uint8_t>((s.v[t + l] + s.v[t + r] + s.v[b + l] + s.v[b + r] + 2) / 4);
    }
  }
}

// Whole codec frames of sound from the queue; at the end (flush) the rest as a last frame.
bool EncodeSound(Export& e, bool flush) {
  AVCodecContext* c = e.audio.codec;
  const int32_t size = c->frame_size > 0 ? c->frame_size : AUDIO_PER_FRAME;
  std::vector<int16_t> pcm(static_cast<size_t>(size) * OFFLINE_CHANNELS);
  while (av_audio_fifo_size(e.fifo) >= size || (flush && av_audio_fifo_size(e.fifo) > 0)) {
    const int32_t n = av_audio_fifo_size(e.fifo) < size ? av_audio_fifo_size(e.fifo) : size;
    void* planes[1] = {pcm.data()};
    av_audio_fifo_read(e.fifo, planes, n);
    AVFrame* f = e.sound;
    f->nb_samples = n;
    if (av_frame_make_writable(f) < 0) return false;
    if (c->sample_fmt == AV_SAMPLE_FMT_FLTP) {
      float* left = reinterpret_cast<float*>(f->data[0]);
      float* right = reinterpret_cast<float*>(f->data[1]);
      for (int32_t i = 0; i < n; ++i) {
        left[i] = static_cast<float>(pcm[2 * i]) / 32768.0f;
        right[i] = static_cast<float>(pcm[2 * i + 1]) / 32768.0f;
      }
    } else {
      std::memcpy(f->data[0], pcm.data(), static_cast<size_t>(n) * OFFLINE_CHANNELS * 2);
    }
    f->pts = e.samplesSent;
    e.samplesSent += n;
    if (!Encode(e, e.audio, f)) return false;
  }
  return true;
}

bool Setup(Export& e, int32_t scale) {
  if (avformat_alloc_output_context2(&e.format, nullptr, e.kind->muxer, e.temp.c_str()) < 0)
    return false;
  if (!OpenEncoder(e, e.video, e.kind->video, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale) ||
      !OpenEncoder(e, e.audio, e.kind->audio, 0, 0))
    return false;
  e.packet = av_packet_alloc();
  e.picture = av_frame_alloc();
  e.sound = av_frame_alloc();
  e.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, OFFLINE_CHANNELS, 4 * AUDIO_PER_FRAME);
  if (e.packet == nullptr || e.picture == nullptr || e.sound == nullptr || e.fifo == nullptr)
    return false;
  e.picture->format = e.video.codec->pix_fmt;
  e.picture->width = e.video.codec->width;
  e.picture->height = e.video.codec->height;
  e.sound->format = e.audio.codec->sample_fmt;
  e.sound->sample_rate = EXPORT_AUDIO_RATE;
  av_channel_layout_copy(&e.sound->ch_layout, &e.audio.codec->ch_layout);
  e.sound->nb_samples = e.audio.codec->frame_size > 0 ? e.audio.codec->frame_size : AUDIO_PER_FRAME;
  return av_frame_get_buffer(e.picture, 0) >= 0 && av_frame_get_buffer(e.sound, 0) >= 0;
}

void Release(Export& e) {
  if (e.format != nullptr && e.format->pb != nullptr) avio_closep(&e.format->pb);
  avcodec_free_context(&e.video.codec);
  avcodec_free_context(&e.audio.codec);
  avformat_free_context(e.format);
  e.format = nullptr;
  av_frame_free(&e.picture);
  av_frame_free(&e.sound);
  av_packet_free(&e.packet);
  if (e.fifo != nullptr) av_audio_fifo_free(e.fifo);
  e.fifo = nullptr;
}

// Every frame of the replay from its first to its last, as the window would show them.
bool WriteFrames(Export& e, int32_t scale) {
  Scaler scaler;
  StartScaler(scaler, scale);
  std::vector<int16_t> pcm(AUDIO_PER_FRAME * OFFLINE_CHANNELS);
  for (int64_t frame = 0;; ++frame) {
    const bool going = CoreFrame();
    if (CoreRunFailed()) return false;  // no video of another game than the recorded one
    if (!going) break;
    CorePaint(BackBuffer);  // a paused game's picture is already there
    if (av_frame_make_writable(e.picture) < 0) return false;
    FillPicture(e.picture, scaler);
    e.picture->pts = frame;
    if (!Encode(e, e.video, e.picture)) return false;
    OfflineSoundRender(pcm.data(), AUDIO_PER_FRAME);
    void* planes[1] = {pcm.data()};
    if (av_audio_fifo_write(e.fifo, planes, AUDIO_PER_FRAME) < AUDIO_PER_FRAME) return false;
    if (!EncodeSound(e, false)) return false;
    if (frame % PROGRESS_FRAMES == 0) {
      std::fprintf(stderr, "\rtirvan: exporting: %lld s of video written",
                   static_cast<long long>(frame / FRAMES_PER_SECOND));
      progressOpen = true;
    }
  }
  return EncodeSound(e, true) && Encode(e, e.video, nullptr) && Encode(e, e.audio, nullptr);
}

}  // namespace

int RunExport(const char* replay, const char* out, int32_t scale, const char* language) {
  Export e;
  for (const Kind& k : KINDS)
    if (EndsWith(out, k.extension)) e.kind = &k;
  if (e.kind == nullptr) {
    Say("%s: unknown kind of video (the name must end in .mp4 or .webm)", out);
    return 1;
  }
  av_log_set_level(AV_LOG_QUIET);  // the encoders' chatter; failures are told in one line
  SetProblemSink(ExportProblem);
  UsePosixFiles();
  // The replay brings its own random source; the sheets are decoded for the painter.
  if (!CoreStart(replay, 1)) return 1;  // the problem has been told

  e.temp = std::string(out) + ".part-" + std::to_string(getpid());
  if (!Setup(e, scale)) {
    Say("%s: this FFmpeg cannot encode %s", out, e.kind->video);
    Release(e);
    return 1;
  }
  const int opened = avio_open(&e.format->pb, e.temp.c_str(), AVIO_FLAG_WRITE);
  if (opened < 0) {
    Say("cannot write %s: %s", out, ErrorText(opened).c_str());
    Release(e);
    return 1;
  }
  AVDictionary* muxing = nullptr;
  if (std::strcmp(e.kind->muxer, "mp4") == 0) av_dict_set(&muxing, "movflags", "+faststart", 0);
  bool ok = avformat_write_header(e.format, &muxing) >= 0;
  av_dict_free(&muxing);

  TextLayerStartup();  // without a font the texts are missing, as in the window
  SetTextLayer(DrawTextRun);
  SelectLanguage(language);  // the REPLAY mark and the results in the player's words
  OfflineSoundStartup(EXPORT_AUDIO_RATE);
  SetSoundSink(OfflineSoundCommand);
  for (const char* command : SOUND_OPEN_COMMANDS) SendSound(command);

  ok = ok && WriteFrames(e, scale) && av_write_trailer(e.format) >= 0;
  const bool reproduced = !CoreRunFailed();
  SetSoundSink(nullptr);
  OfflineSoundShutdown();
  SetTextLayer(nullptr);
  TextLayerShutdown();
  Release(e);
  if (progressOpen) std::fputc('\n', stderr);
  progressOpen = false;
  if (ok && reproduced && std::rename(e.temp.c_str(), out) == 0) return 0;
  std::remove(e.temp.c_str());
  if (!reproduced) return 1;  // the playback has said where it went astray
  Say("cannot write %s: %s", out, ok ? std::strerror(errno) : "the encoder or the disk failed");
  return 1;
}
