// The export: the replay played through the frame loop headless, each frame painted with
// the sheets and the text layer and its sounds mixed offline (960 stereo frames at 48 kHz
// for each 20 ms frame), the picture scaled by whole pixels into BT.601 YUV 4:2:0. The
// frames go through a small ring to two threads of their own, one for each of FFmpeg's
// encoders, which share the muxer; so the game plays and paints the next frames while the
// last ones are encoded.
// The file is written beside OUT under a temporary name and renamed to OUT only when
// complete; a failure removes it.
#include "platform/video_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/language.h"
#include "platform/sound/sound_commands.h"
#include "platform/sound/sound_offline.h"
#include "platform/text_layer.h"
#include "platform/video_picture.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

namespace {

constexpr int32_t FRAMES_PER_SECOND = 50;  // the game's frames, 20 ms each
constexpr int32_t AUDIO_PER_FRAME = EXPORT_AUDIO_RATE / FRAMES_PER_SECOND;  // 960 frames
constexpr int32_t PROGRESS_FRAMES = 50;       // the progress line is renewed once a video second
constexpr int32_t RING_FRAMES = 8;            // frames painted ahead of the encoders, 160 ms
constexpr int32_t X264_THREADS_PER_CORE = 3;  // frames x264 works on at once, per core
constexpr int32_t X264_THREADS_MAX = 16;      // and at most, on a machine with many cores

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
  AVPacket* packet = nullptr;  // what the codec gives back, on its way to the muxer
};

enum Track : int32_t { PICTURE, SOUND, TRACKS };  // the encoders' threads

// One frame on its way from the game to the encoders.
struct Slot {
  GameYuv picture;                                    // its changed rows, at the game's size
  int16_t sound[AUDIO_PER_FRAME * OFFLINE_CHANNELS];  // its mixed sound
};

// The frames between the game's thread (which fills them) and the encoders' (which empty
// them): frame n goes in slot n % RING_FRAMES, free again once both encoders are done with
// it. The counters and flags are under lock.
struct Ring {
  std::unique_ptr<Slot[]> slots;  // RING_FRAMES of them
  std::mutex lock;
  std::condition_variable filled;  // painted or a flag went up
  std::condition_variable freed;   // encoded or failed went up
  int64_t painted = 0;             // frames handed to the encoders
  int64_t encoded[TRACKS] = {};    // frames each encoder is done with
  bool last = false;               // no frame comes after the painted ones: flush
  bool quit = false;               // the game went astray: stop without flushing
  bool failed = false;             // an encoder or the disk failed
};

struct Export {
  const Kind* kind = nullptr;
  std::string temp;  // the file being written
  AVFormatContext* format = nullptr;
  Encoder video, audio;
  std::mutex muxing;           // held while a packet goes to the muxer
  AVFrame* picture = nullptr;  // what the video encoder is handed, holding the frame before
  YuvScaler scaler;            // widens each frame into picture
  AVFrame* sound = nullptr;
  AVAudioFifo* fifo = nullptr;
  std::vector<int16_t> soundIn;  // one codec frame of sound out of the queue
  int64_t samplesSent = 0;
  Ring ring;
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
      // x264 keeps a frame per thread in flight; three per core leave none idle while one
      // frame waits for the rows of the frame before (1.5 per core, its own choice, left
      // a tenth of two cores unused).
      c->thread_count = std::min(X264_THREADS_PER_CORE * av_cpu_count(), X264_THREADS_MAX);
      av_dict_set(&options, "preset", "ultrafast", 0);
      // A constant quantiser: as large a file as CRF 20 and a better picture (PSNR 57.3
      // against 56.3 dB), without the look-ahead CRF needs to weigh each frame (a fifth
      // of x264's work at this preset).
      av_dict_set(&options, "qp", "16", 0);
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
    AVPacket* packet = enc.packet;
    const int got = avcodec_receive_packet(enc.codec, packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    // A picture lasts one frame; said outright, the container's length holds the last one.
    if (packet->duration == 0 && enc.codec->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
    av_packet_rescale_ts(packet, enc.codec->time_base, enc.stream->time_base);
    packet->stream_index = enc.stream->index;
    std::lock_guard<std::mutex> hold(e.muxing);
    if (av_interleaved_write_frame(e.format, packet) < 0) return false;
  }
}

// Whole codec frames of sound from the queue; at the end (flush) the rest as a last frame.
bool EncodeSound(Export& e, bool flush) {
  AVCodecContext* c = e.audio.codec;
  const int32_t size = c->frame_size > 0 ? c->frame_size : AUDIO_PER_FRAME;
  int16_t* pcm = e.soundIn.data();
  while (av_audio_fifo_size(e.fifo) >= size || (flush && av_audio_fifo_size(e.fifo) > 0)) {
    const int32_t n = av_audio_fifo_size(e.fifo) < size ? av_audio_fifo_size(e.fifo) : size;
    void* planes[1] = {pcm};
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
      std::memcpy(f->data[0], pcm, static_cast<size_t>(n) * OFFLINE_CHANNELS * 2);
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
  e.video.packet = av_packet_alloc();
  e.audio.packet = av_packet_alloc();
  e.sound = av_frame_alloc();
  e.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, OFFLINE_CHANNELS, 4 * AUDIO_PER_FRAME);
  if (e.video.packet == nullptr || e.audio.packet == nullptr || e.sound == nullptr ||
      e.fifo == nullptr)
    return false;
  e.ring.slots.reset(new (std::nothrow) Slot[RING_FRAMES]);
  e.picture = av_frame_alloc();
  if (e.ring.slots == nullptr || e.picture == nullptr) return false;
  e.picture->format = e.video.codec->pix_fmt;
  e.picture->width = e.video.codec->width;
  e.picture->height = e.video.codec->height;
  StartYuvScaler(e.scaler, scale);
  e.sound->format = e.audio.codec->sample_fmt;
  e.sound->sample_rate = EXPORT_AUDIO_RATE;
  av_channel_layout_copy(&e.sound->ch_layout, &e.audio.codec->ch_layout);
  e.sound->nb_samples = e.audio.codec->frame_size > 0 ? e.audio.codec->frame_size : AUDIO_PER_FRAME;
  e.soundIn.resize(static_cast<size_t>(e.sound->nb_samples) * OFFLINE_CHANNELS);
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
  av_packet_free(&e.video.packet);
  av_packet_free(&e.audio.packet);
  if (e.fifo != nullptr) av_audio_fifo_free(e.fifo);
  e.fifo = nullptr;
}

// An encoder's thread: its half of each frame in the order painted (the picture, or the
// sound through the queue that cuts it into the codec's frames), then, after the last, what
// the encoder still holds. Stops at the first failure, or when told to quit.
void EncodeFrames(Export& e, Track track) {
  Ring& ring = e.ring;
  bool ok = true;
  for (int64_t frame = 0;; ++frame) {
    {
      std::unique_lock<std::mutex> hold(ring.lock);
      ring.filled.wait(hold, [&] { return ring.painted > frame || ring.last || ring.quit; });
      if (ring.quit) return;
      if (ring.painted == frame) break;  // the last frame is encoded
    }
    Slot& slot = ring.slots[frame % RING_FRAMES];
    if (track == PICTURE) {
      AVFrame* f = e.picture;
      ok = av_frame_make_writable(f) >= 0;  // the encoder copied the frame before: no copy
      if (ok) {
        WritePicture(e.scaler, slot.picture,
                     PicturePlanes{{f->data[0], f->data[1], f->data[2]},
                                   {f->linesize[0], f->linesize[1], f->linesize[2]}});
        f->pts = frame;
        ok = Encode(e, e.video, f);
      }
    } else {
      void* planes[1] = {slot.sound};
      ok = av_audio_fifo_write(e.fifo, planes, AUDIO_PER_FRAME) == AUDIO_PER_FRAME &&
           EncodeSound(e, false);
    }
    {
      std::lock_guard<std::mutex> hold(ring.lock);
      ring.encoded[track] = frame + 1;
      if (!ok) ring.failed = true;
    }
    ring.freed.notify_one();
    if (!ok) return;
  }
  ok = track == PICTURE ? Encode(e, e.video, nullptr)
                        : EncodeSound(e, true) && Encode(e, e.audio, nullptr);
  std::lock_guard<std::mutex> hold(ring.lock);
  if (!ok) ring.failed = true;
}

// The game's side: every frame of the replay from its first to its last, as the window
// would show them, painted and mixed into the ring as soon as a slot is free.
bool PlayFrames(Export& e) {
  Ring& ring = e.ring;
  YuvConverter converter;
  for (int64_t frame = 0;; ++frame) {
    const bool going = CoreFrame();
    if (CoreRunFailed()) return false;  // no video of another game than the recorded one
    if (!going) return true;
    CorePaint(BackBuffer);  // a paused game's picture is already there
    int64_t encoded;
    {
      std::unique_lock<std::mutex> hold(ring.lock);
      ring.freed.wait(hold, [&] {
        return (ring.encoded[PICTURE] > frame - RING_FRAMES &&
                ring.encoded[SOUND] > frame - RING_FRAMES) ||
               ring.failed;
      });
      if (ring.failed) return false;
      encoded =
          ring.encoded[PICTURE] < ring.encoded[SOUND] ? ring.encoded[PICTURE] : ring.encoded[SOUND];
    }
    Slot& slot = ring.slots[frame % RING_FRAMES];
    ConvertFrame(converter, BackBuffer, slot.picture);
    OfflineSoundRender(slot.sound, AUDIO_PER_FRAME);
    {
      std::lock_guard<std::mutex> hold(ring.lock);
      ring.painted = frame + 1;
    }
    ring.filled.notify_all();
    if (frame % PROGRESS_FRAMES == 0) {
      std::fprintf(stderr, "\rtirvan: exporting: %lld s of video written",
                   static_cast<long long>(encoded / FRAMES_PER_SECOND));
      progressOpen = true;
    }
  }
}

// Plays the replay into the ring while the encoders' threads empty it; true when every
// frame was encoded and the encoders flushed.
bool WriteFrames(Export& e) {
  std::thread encoders[TRACKS];
  bool played = true;
  try {
    for (int32_t t = 0; t < TRACKS; ++t)
      encoders[t] = std::thread(EncodeFrames, std::ref(e), static_cast<Track>(t));
  } catch (const std::system_error&) {
    played = false;  // no thread to be had
  }
  played = played && PlayFrames(e);
  {
    std::lock_guard<std::mutex> hold(e.ring.lock);
    (played ? e.ring.last : e.ring.quit) = true;
  }
  e.ring.filled.notify_all();
  for (std::thread& t : encoders)
    if (t.joinable()) t.join();
  return played && !e.ring.failed;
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

  ok = ok && WriteFrames(e) && av_write_trailer(e.format) >= 0;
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
