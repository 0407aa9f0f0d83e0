#include "CorvellaCodecs/FfmpegVideoExport.h"

#include "CorvellaCore/QuickConvert/QuickConvert.h"

#include <QCoreApplication>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace corvella {

namespace {

struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputDeleter>;

struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

struct Output {
    AVFormatContext* context = nullptr;
    ~Output() {
        if (!context)
            return;
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

Input openInput(const std::string& path) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    return input;
}

bool kept(const AVStream* stream) {
    const AVMediaType type = stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

int bestStream(AVFormatContext* input, AVMediaType type) {
    const int index = av_find_best_stream(input, type, -1, -1, nullptr, 0);
    if (index < 0)
        return -1;
    // A cover picture is no video.
    if (type == AVMEDIA_TYPE_VIDEO && (input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return -1;
    return index;
}

const char* encoderName(VideoExportSettings::Video video) {
    return video == VideoExportSettings::Video::hevc ? "libx265" : "libx264";
}

// The options that keep libx264's output a function of its input alone. Left to itself it picks
// its vector routines by what the processor offers, and its AVX-512 ones read memory they never
// wrote (with the macroblock-tree rate control and B-frames, at widths of a number of macroblocks
// that is no multiple of 8): two exports of one clip then differed in every picture, after
// whatever the reused memory held. Where the processor has AVX-512 the encoder stops at AVX2,
// which is all it would detect there but AVX-512, and whose routines read only what they wrote.
std::string x264Options() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512f"))
        return "asm=AVX2";
#endif
    return {};
}

double fractionAt(AVFormatContext* input, const AVPacket* packet) {
    if (input->duration <= 0 || packet->pts == AV_NOPTS_VALUE)
        return -1;
    const AVStream* stream = input->streams[packet->stream_index];
    const double seconds = packet->pts * av_q2d(stream->time_base) -
                           (input->start_time == AV_NOPTS_VALUE ? 0.0 : input->start_time / double(AV_TIME_BASE));
    return std::clamp(seconds / (input->duration / double(AV_TIME_BASE)), 0.0, 0.999);
}

void advance(std::atomic<double>& progress, double fraction) {
    if (fraction > progress.load())
        progress.store(fraction);
}

bool openOutput(Output& output, const std::string& destination, std::string_view container) {
    if (avformat_alloc_output_context2(&output.context, nullptr, std::string(container).c_str(),
                                       destination.c_str()) < 0)
        return false;
    return avio_open(&output.context->pb, destination.c_str(), AVIO_FLAG_WRITE) >= 0;
}

bool writeHeader(Output& output) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int status = avformat_write_header(output.context, &options);
    av_dict_free(&options);
    return status >= 0;
}

VideoExport::Result failed() {
    return {VideoExport::Status::failed, std::nullopt};
}

VideoExport::Result unreadable() {
    // The converter's own text for an unreadable file (this code runs in the codec module, which
    // does not hold the converter).
    return {VideoExport::Status::failed,
            QCoreApplication::translate("corvella::QuickConverter", "Couldn't read this file.")};
}

// A stream copy of every picture and sound stream into MP4.
VideoExport::Result remux(AVFormatContext* input, const std::string& destination, std::atomic<double>& progress,
                          const std::stop_token& stop) {
    Output output;
    if (!openOutput(output, destination, "mp4"))
        return failed();
    std::vector<int> map(input->nb_streams, -1);
    int next = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        if (!kept(in))
            continue;
        AVStream* out = avformat_new_stream(output.context, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            return failed();
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->disposition = in->disposition;
        map[i] = next++;
    }
    if (!writeHeader(output))
        return failed();
    Packet packet(av_packet_alloc());
    while (av_read_frame(input, packet.get()) >= 0) {
        if (stop.stop_requested())
            return {VideoExport::Status::cancelled, std::nullopt};
        const int target = map[static_cast<std::size_t>(packet->stream_index)];
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        advance(progress, fractionAt(input, packet.get()));
        av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                             output.context->streams[target]->time_base);
        packet->stream_index = target;
        packet->pos = -1;
        if (av_interleaved_write_frame(output.context, packet.get()) < 0)
            return failed();
    }
    if (av_write_trailer(output.context) < 0)
        return failed();
    return {VideoExport::Status::completed, std::nullopt};
}

Codec openDecoder(const AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return nullptr;
    codec->pkt_timebase = stream->time_base;
    // Decode on as many threads as the library finds useful, by frames and by slices, as the
    // command-line tool does: left alone, the library decodes on the calling thread only, and the
    // encoder's threads wait for it.
    codec->thread_count = 0;
    codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

// One re-encoded stream: its decoder, encoder and the output stream it writes.
struct Lane {
    int input = -1;
    Codec decoder;
    Codec encoder;
    AVStream* stream = nullptr;
    // Pictures.
    SwsContext* scaler = nullptr;
    // The memory of the scaled pictures, taken again once the encoder has let go of a picture: a
    // new block for every picture would be handed back to the system and asked for again, the
    // kernel clearing every page of it each time.
    AVBufferPool* pictures = nullptr;
    int pictureLinesizes[4] = {};
    // Sound.
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    std::int64_t samples = 0;

    ~Lane() {
        sws_freeContext(scaler);
        // The pool goes once the last picture taken from it is let go of.
        av_buffer_pool_uninit(&pictures);
        swr_free(&resampler);
        if (fifo)
            av_audio_fifo_free(fifo);
    }
};

bool drain(Lane& lane, AVFormatContext* output, const AVFrame* frame) {
    if (avcodec_send_frame(lane.encoder.get(), frame) < 0)
        return false;
    Packet packet(av_packet_alloc());
    for (;;) {
        const int status = avcodec_receive_packet(lane.encoder.get(), packet.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        av_packet_rescale_ts(packet.get(), lane.encoder->time_base, lane.stream->time_base);
        packet->stream_index = lane.stream->index;
        if (av_interleaved_write_frame(output, packet.get()) < 0)
            return false;
    }
}

bool setUpVideo(Lane& lane, AVFormatContext* input, AVFormatContext* output, const VideoExportSettings& settings) {
    const AVStream* in = input->streams[lane.input];
    lane.decoder = openDecoder(in);
    if (!lane.decoder)
        return false;
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName(settings.video));
    if (!encoder)
        return false;
    lane.encoder.reset(avcodec_alloc_context3(encoder));
    const auto [width, height] =
        QuickConvert::fitInside(lane.decoder->width, lane.decoder->height, settings.maxWidth, settings.maxHeight);
    AVCodecContext* codec = lane.encoder.get();
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->sample_aspect_ratio = lane.decoder->sample_aspect_ratio;
    codec->time_base = in->time_base;
    codec->framerate = av_guess_frame_rate(input, const_cast<AVStream*>(in), nullptr);
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "preset", "fast", 0);
    if (settings.video == VideoExportSettings::Video::hevc)
        av_opt_set(codec->priv_data, "x265-params", "log-level=error", 0);
    else if (const std::string options = x264Options(); !options.empty())
        av_opt_set(codec->priv_data, "x264-params", options.c_str(), 0);
    if (avcodec_open2(codec, encoder, nullptr) < 0)
        return false;
    lane.stream = avformat_new_stream(output, nullptr);
    if (!lane.stream || avcodec_parameters_from_context(lane.stream->codecpar, codec) < 0)
        return false;
    lane.stream->time_base = codec->time_base;
    if (settings.video == VideoExportSettings::Video::hevc)
        lane.stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    lane.scaler = sws_getContext(lane.decoder->width, lane.decoder->height, lane.decoder->pix_fmt, width, height,
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!lane.scaler)
        return false;
    // Lines aligned for the vector routines of the scaler and the encoder, as a frame's own buffer
    // would be, and room past the last line for the routines that read a little beyond it.
    if (av_image_fill_linesizes(lane.pictureLinesizes, AV_PIX_FMT_YUV420P, FFALIGN(width, 64)) < 0)
        return false;
    std::array<std::size_t, 4> planes{};
    const std::array<std::ptrdiff_t, 4> linesizes{lane.pictureLinesizes[0], lane.pictureLinesizes[1],
                                                  lane.pictureLinesizes[2], lane.pictureLinesizes[3]};
    if (av_image_fill_plane_sizes(planes.data(), AV_PIX_FMT_YUV420P, height, linesizes.data()) < 0)
        return false;
    std::size_t size = 0;
    for (const std::size_t plane : planes)
        size += plane;
    lane.pictures = av_buffer_pool_init(size + 16 + 64 - 1, nullptr);
    return lane.pictures != nullptr;
}

bool setUpAudio(Lane& lane, AVFormatContext* input, AVFormatContext* output) {
    const AVStream* in = input->streams[lane.input];
    lane.decoder = openDecoder(in);
    if (!lane.decoder)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return false;
    lane.encoder.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* codec = lane.encoder.get();
    av_channel_layout_default(&codec->ch_layout, std::min(2, std::max(1, lane.decoder->ch_layout.nb_channels)));
    const int rate = lane.decoder->sample_rate;
    codec->sample_rate = (rate == 44100 || rate == 48000 || rate == 32000 || rate == 22050) ? rate : 48000;
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->bit_rate = 160000;
    codec->time_base = AVRational{1, codec->sample_rate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, nullptr) < 0)
        return false;
    lane.stream = avformat_new_stream(output, nullptr);
    if (!lane.stream || avcodec_parameters_from_context(lane.stream->codecpar, codec) < 0)
        return false;
    lane.stream->time_base = codec->time_base;
    // A source that names no channel positions (a plain WAV) gets the usual ones for its count.
    AVChannelLayout source{};
    if (lane.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&source, lane.decoder->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&source, &lane.decoder->ch_layout) < 0)
        return false;
    const bool resamples = swr_alloc_set_opts2(&lane.resampler, &codec->ch_layout, codec->sample_fmt,
                                               codec->sample_rate, &source, lane.decoder->sample_fmt,
                                               lane.decoder->sample_rate, 0, nullptr) >= 0 &&
                           swr_init(lane.resampler) >= 0;
    av_channel_layout_uninit(&source);
    if (!resamples)
        return false;
    lane.fifo = av_audio_fifo_alloc(codec->sample_fmt, codec->ch_layout.nb_channels, 4096);
    return lane.fifo != nullptr;
}

// A picture in the encoder's size and format, converted from a decoded one, in memory of the pool.
Frame scaled(Lane& lane, const AVFrame* decoded) {
    Frame frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = lane.encoder->width;
    frame->height = lane.encoder->height;
    frame->buf[0] = av_buffer_pool_get(lane.pictures);
    if (!frame->buf[0])
        return nullptr;
    std::copy(std::begin(lane.pictureLinesizes), std::end(lane.pictureLinesizes), frame->linesize);
    // The first line at a 64-byte boundary, whatever the allocator's own alignment.
    const auto start = reinterpret_cast<std::uintptr_t>(frame->buf[0]->data);
    std::uint8_t* const first = frame->buf[0]->data + (FFALIGN(start, 64) - start);
    if (av_image_fill_pointers(frame->data, AV_PIX_FMT_YUV420P, frame->height, first, frame->linesize) < 0)
        return nullptr;
    sws_scale(lane.scaler, decoded->data, decoded->linesize, 0, decoded->height, frame->data, frame->linesize);
    frame->pts = decoded->best_effort_timestamp;
    return frame;
}

// Hands the encoder whole frames of sound from the queue; the last one may be short.
bool encodeQueuedSound(Lane& lane, AVFormatContext* output, bool last) {
    const int size = lane.encoder->frame_size > 0 ? lane.encoder->frame_size : 1024;
    while (av_audio_fifo_size(lane.fifo) >= size || (last && av_audio_fifo_size(lane.fifo) > 0)) {
        const int count = std::min(size, av_audio_fifo_size(lane.fifo));
        Frame frame(av_frame_alloc());
        frame->nb_samples = count;
        frame->format = lane.encoder->sample_fmt;
        frame->sample_rate = lane.encoder->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &lane.encoder->ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        if (av_audio_fifo_read(lane.fifo, reinterpret_cast<void**>(frame->data), count) < count)
            return false;
        frame->pts = lane.samples;
        lane.samples += count;
        if (!drain(lane, output, frame.get()))
            return false;
    }
    return true;
}

bool encodeSound(Lane& lane, AVFormatContext* output, const AVFrame* decoded) {
    const int inCount = decoded ? decoded->nb_samples : 0;
    const int outCount = swr_get_out_samples(lane.resampler, inCount);
    if (outCount < 0)
        return false;
    if (outCount > 0) {
        std::uint8_t** data = nullptr;
        if (av_samples_alloc_array_and_samples(&data, nullptr, lane.encoder->ch_layout.nb_channels, outCount,
                                               lane.encoder->sample_fmt, 0) < 0)
            return false;
        const int converted =
            swr_convert(lane.resampler, data, outCount,
                        decoded ? const_cast<const std::uint8_t**>(decoded->extended_data) : nullptr, inCount);
        const bool queued = converted >= 0 && av_audio_fifo_write(lane.fifo, reinterpret_cast<void**>(data),
                                                                  converted) == converted;
        av_freep(&data[0]);
        av_freep(&data);
        if (!queued)
            return false;
    }
    return encodeQueuedSound(lane, output, decoded == nullptr);
}

// What the reading side hands the encoding side, in the order the source holds it: a picture
// already in the encoder's size and format, decoded sound, the end of the pictures (after which
// the picture encoder gives what it still holds), the end of all, or a failure.
struct Piece {
    enum class Kind { picture, sound, lastPicture, end, failure };
    Kind kind = Kind::end;
    Frame frame;
};

// A short queue between the thread that reads and decodes and the one that encodes, so the two
// run side by side. It holds a few pictures at most, so a fast reader cannot fill the memory.
class PieceQueue {
public:
    static constexpr std::size_t capacity = 6;

    // False when the encoding side has gone and nothing more is wanted.
    bool push(Piece piece) {
        std::unique_lock lock(mutex_);
        roomLeft_.wait(lock, [&] { return closed_ || pieces_.size() < capacity; });
        if (closed_)
            return false;
        pieces_.push_back(std::move(piece));
        filled_.notify_one();
        return true;
    }

    // An end piece once the queue is closed and empty.
    Piece pop() {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [&] { return closed_ || !pieces_.empty(); });
        if (pieces_.empty())
            return Piece{};
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        roomLeft_.notify_one();
        return piece;
    }

    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        roomLeft_.notify_all();
        filled_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable roomLeft_;
    std::condition_variable filled_;
    std::deque<Piece> pieces_;
    bool closed_ = false;
};

// Decodes one packet (or, given none, what the decoder still holds) and hands every picture or
// sound it gives to the queue. False when decoding failed or the encoding side has gone.
bool decodeInto(Lane& lane, PieceQueue& queue, const AVPacket* packet, bool picture) {
    if (avcodec_send_packet(lane.decoder.get(), packet) < 0)
        return packet != nullptr; // a damaged packet is skipped
    for (;;) {
        Frame frame(av_frame_alloc());
        if (!frame)
            return false;
        const int status = avcodec_receive_frame(lane.decoder.get(), frame.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        Piece piece;
        if (picture) {
            piece.kind = Piece::Kind::picture;
            piece.frame = scaled(lane, frame.get());
            if (!piece.frame)
                return false;
        } else {
            piece.kind = Piece::Kind::sound;
            piece.frame = std::move(frame);
        }
        if (!queue.push(std::move(piece)))
            return false;
    }
}

// The reading side: reads the source, decodes and scales, and ends with an end or a failure piece.
void readAndDecode(AVFormatContext* input, Lane& video, Lane& audio, PieceQueue& queue,
                   std::atomic<double>& progress, const std::stop_token& stop) {
    const auto finish = [&](Piece::Kind kind) { queue.push(Piece{kind, nullptr}); };
    Packet packet(av_packet_alloc());
    if (!packet)
        return finish(Piece::Kind::failure);
    while (av_read_frame(input, packet.get()) >= 0) {
        if (stop.stop_requested())
            return finish(Piece::Kind::end);
        bool good = true;
        if (packet->stream_index == video.input && video.stream) {
            advance(progress, fractionAt(input, packet.get()));
            good = decodeInto(video, queue, packet.get(), true);
        } else if (packet->stream_index == audio.input && audio.stream) {
            advance(progress, fractionAt(input, packet.get()));
            good = decodeInto(audio, queue, packet.get(), false);
        }
        av_packet_unref(packet.get());
        if (!good)
            return finish(Piece::Kind::failure);
    }
    if (stop.stop_requested())
        return finish(Piece::Kind::end);
    if (video.stream &&
        (!decodeInto(video, queue, nullptr, true) || !queue.push(Piece{Piece::Kind::lastPicture, nullptr})))
        return finish(Piece::Kind::failure);
    if (audio.stream && !decodeInto(audio, queue, nullptr, false))
        return finish(Piece::Kind::failure);
    finish(Piece::Kind::end);
}

VideoExport::Result transcode(AVFormatContext* input, const std::string& destination,
                              const VideoExportSettings& settings, std::atomic<double>& progress,
                              const std::stop_token& stop) {
    Output output;
    if (!openOutput(output, destination, settings.container))
        return failed();
    Lane video;
    Lane audio;
    if (settings.video != VideoExportSettings::Video::none) {
        video.input = bestStream(input, AVMEDIA_TYPE_VIDEO);
        if (video.input < 0 || !setUpVideo(video, input, output.context, settings))
            return unreadable();
    }
    audio.input = bestStream(input, AVMEDIA_TYPE_AUDIO);
    if (audio.input >= 0 && !setUpAudio(audio, input, output.context))
        return unreadable();
    if (!writeHeader(output))
        return failed();

    // Reading and decoding run on a thread of their own while this one encodes and writes, in the
    // very order a single thread would: the output does not depend on how the two keep pace.
    PieceQueue queue;
    bool good = true;
    bool ended = false;
    {
        const std::jthread reader(
            [&](const std::stop_token& readerStop) {
                const std::stop_callback forward(stop, [&] { queue.close(); });
                const std::stop_callback leave(readerStop, [&] { queue.close(); });
                readAndDecode(input, video, audio, queue, progress, stop);
            });
        while (good && !ended && !stop.stop_requested()) {
            Piece piece = queue.pop();
            switch (piece.kind) {
            case Piece::Kind::picture:
                good = drain(video, output.context, piece.frame.get());
                break;
            case Piece::Kind::sound:
                good = encodeSound(audio, output.context, piece.frame.get());
                break;
            case Piece::Kind::lastPicture:
                good = drain(video, output.context, nullptr);
                break;
            case Piece::Kind::end:
                ended = true;
                break;
            case Piece::Kind::failure:
                good = false;
                break;
            }
        }
        // Lets a reader still pushing go; the thread is joined on leaving this block.
        queue.close();
    }
    if (stop.stop_requested())
        return {VideoExport::Status::cancelled, std::nullopt};
    if (!good)
        return failed();
    if (audio.stream && (!encodeSound(audio, output.context, nullptr) || !drain(audio, output.context, nullptr)))
        return failed();
    if (av_write_trailer(output.context) < 0)
        return failed();
    return {VideoExport::Status::completed, std::nullopt};
}

} // namespace

VideoExport::Compatibility FfmpegVideoExport::check(const std::string& source, VideoPreset preset) {
    const Input input = openInput(source);
    if (!input)
        return Compatibility::unreadable;
    const VideoExportSettings settings = exportSettings(preset);
    if (settings.video == VideoExportSettings::Video::copy) {
        const AVOutputFormat* mp4 = av_guess_format("mp4", nullptr, nullptr);
        bool any = false;
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream* stream = input->streams[i];
            if (!kept(stream))
                continue;
            any = true;
            if (avformat_query_codec(mp4, stream->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
                return Compatibility::incompatible;
        }
        return any ? Compatibility::compatible : Compatibility::incompatible;
    }
    const int audio = bestStream(input.get(), AVMEDIA_TYPE_AUDIO);
    const bool audioDecodes = audio >= 0 && avcodec_find_decoder(input->streams[audio]->codecpar->codec_id);
    if (settings.video == VideoExportSettings::Video::none)
        return audioDecodes ? Compatibility::compatible : Compatibility::incompatible;
    const int video = bestStream(input.get(), AVMEDIA_TYPE_VIDEO);
    if (video < 0 || !avcodec_find_decoder(input->streams[video]->codecpar->codec_id) ||
        !avcodec_find_encoder_by_name(encoderName(settings.video)))
        return Compatibility::incompatible;
    return Compatibility::compatible;
}

VideoExport::Result FfmpegVideoExport::run(const std::string& source, const std::string& destination,
                                           VideoPreset preset, std::atomic<double>& progress, std::stop_token stop) {
    const Input input = openInput(source);
    if (!input)
        return unreadable();
    const VideoExportSettings settings = exportSettings(preset);
    if (settings.video == VideoExportSettings::Video::copy)
        return remux(input.get(), destination, progress, stop);
    return transcode(input.get(), destination, settings, progress, stop);
}

FfmpegVideoExport::FfmpegVideoExport() {
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace corvella
