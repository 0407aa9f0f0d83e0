/*
 * Makes small media files for tests. writeClip encodes a generated picture sequence, with sound if
 * asked, through FFmpeg: it opens the encoders, writes the header, sends pictures and sound in
 * step, flushes the encoders and writes the trailer. One flag carries a failure past the remaining
 * steps to a shared cleanup. writeWave needs no encoder and writes the header and samples of a
 * wave file itself.
 */
#include "tests/CorvellaCodecs/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace corvella::test {

namespace {

// Hands one frame to the encoder and writes out every packet that is ready, which may be none or
// several. A null frame tells the encoder to finish and release what it still holds.
bool send(AVCodecContext* codec, AVFormatContext* output, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool good = true;
    for (;;) {
        const int status = avcodec_receive_packet(codec, packet);
        // Both are normal ends: the encoder wants another frame first, or it has been flushed
        // completely.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            break;
        if (status < 0) {
            good = false;
            break;
        }
        // The muxer may choose its own time base for the stream. With 1/25 in the encoder and
        // 1/1000 in the stream, time 3 becomes 120.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same one can
        // be used in the next round.
        if (av_interleaved_write_frame(output, packet) < 0) {
            good = false;
            break;
        }
    }
    av_packet_free(&packet);
    return good;
}

// The encoder's first pixel format, YUV 4:2:0 where it names none. FFmpeg 7.1 asks for the list
// through avcodec_get_supported_config; FFmpeg 5.1 has it in the encoder itself.
AVPixelFormat firstPixelFormat(AVCodecContext* context, const AVCodec* encoder) {
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(61, 13, 100)
    const void* formats = nullptr;
    int count = 0;
    // A call that succeeds without giving a list means the encoder names no formats, so the
    // pointer and the count are checked as well.
    if (avcodec_get_supported_config(context, encoder, AV_CODEC_CONFIG_PIX_FORMAT, 0, &formats, &count) >= 0 &&
        formats && count > 0)
        return static_cast<const AVPixelFormat*>(formats)[0];
    return AV_PIX_FMT_YUV420P;
#else
    (void)context;
    return encoder->pix_fmts ? encoder->pix_fmts[0] : AV_PIX_FMT_YUV420P;
#endif
}

} // namespace

bool writeClip(const std::filesystem::path& path, const std::string& videoCodec, const std::string& audioCodec,
               int width, int height, int frames) {
    AVFormatContext* output = nullptr;
    // The container is guessed from the file name's extension. Nothing else is allocated yet, so a
    // plain return is enough here.
    if (avformat_alloc_output_context2(&output, nullptr, nullptr, path.c_str()) < 0)
        return false;
    bool good = true;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVFrame* sound = av_frame_alloc();

    // The result is null when the FFmpeg in use has no encoder of this name, and the clip then
    // fails.
    const AVCodec* videoEncoder = avcodec_find_encoder_by_name(videoCodec.c_str());
    video = videoEncoder ? avcodec_alloc_context3(videoEncoder) : nullptr;
    if (!video)
        good = false;
    if (good) {
        video->width = width;
        video->height = height;
        video->pix_fmt = firstPixelFormat(video, videoEncoder);
        // Fixes these two to the layout the loops below fill: one byte a sample, with colour
        // planes half as wide and half as high.
        if (videoCodec == "ffv1" || videoCodec == "mpeg4")
            video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one picture, so the loop index can serve as the time stamp.
        video->time_base = AVRational{1, 25};
        video->framerate = AVRational{25, 1};
        video->gop_size = 5;
        // Such containers keep the codec's header data in their own header. The flag must be set
        // before the encoder is opened.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        good = avcodec_open2(video, videoEncoder, nullptr) >= 0;
    }
    if (good) {
        videoStream = avformat_new_stream(output, nullptr);
        // Copied only after opening, because opening the encoder fills in the header data the
        // stream needs.
        good = videoStream && avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
        if (good)
            videoStream->time_base = video->time_base;
    }
    // An empty name asks for a silent clip. audio then stays null, which the later steps test for.
    if (good && !audioCodec.empty()) {
        const AVCodec* audioEncoder = avcodec_find_encoder_by_name(audioCodec.c_str());
        audio = audioEncoder ? avcodec_alloc_context3(audioEncoder) : nullptr;
        good = audio != nullptr;
        if (good) {
            audio->sample_rate = 44100;
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            av_channel_layout_default(&audio->ch_layout, 1);
            audio->bit_rate = 64000;
            audio->time_base = AVRational{1, 44100};
            if (output->oformat->flags & AVFMT_GLOBALHEADER)
                audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            good = avcodec_open2(audio, audioEncoder, nullptr) >= 0;
        }
        if (good) {
            audioStream = avformat_new_stream(output, nullptr);
            good = audioStream && avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
            if (good)
                audioStream->time_base = audio->time_base;
        }
    }
    // Every stream must exist before the header is written.
    if (good)
        good = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;

    // Counts the sound samples sent so far and doubles as the time stamp of the next sound frame.
    std::int64_t samples = 0;
    for (int i = 0; good && i < frames; ++i) {
        frame->format = video->pix_fmt;
        frame->width = width;
        frame->height = height;
        good = av_frame_get_buffer(frame, 0) >= 0;
        // A row may be padded, so rows are linesize bytes apart, not width. The brightness wraps
        // at 256: x 200, y 100 in picture 0 gives 300, stored as 44.
        for (int y = 0; good && y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(x + y + i * 3);
        // Each picture has one flat colour that shifts with time: in picture 3 the planes hold 131
        // and 134.
        for (int plane = 1; good && plane < 3; ++plane)
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x)
                    frame->data[plane][y * frame->linesize[plane] + x] = static_cast<std::uint8_t>(128 + plane * i);
        frame->pts = i;
        good = good && send(video, output, videoStream, frame);
        // Lets go of this picture's buffer, so the next round can allocate a new one in the same
        // frame.
        av_frame_unref(frame);
        // The sound of one picture's time: 44100 / 25 samples, in whole encoder frames.
        while (good && audio && samples < static_cast<std::int64_t>(i + 1) * 44100 / 25) {
            // A frame size of 0 means the encoder takes any length. With 1024, picture 0 needs
            // 1764 samples and gets two frames, 2048; picture 1 needs 3528 and brings the total to
            // 4096.
            sound->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
            sound->format = audio->sample_fmt;
            sound->sample_rate = 44100;
            av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
            good = av_frame_get_buffer(sound, 0) >= 0;
            auto* data = reinterpret_cast<float*>(sound->data[0]);
            for (int s = 0; good && s < sound->nb_samples; ++s)
                data[s] = 0.3f * std::sin(static_cast<float>(samples + s) * 0.06f);
            sound->pts = samples;
            samples += sound->nb_samples;
            good = good && send(audio, output, audioStream, sound);
            av_frame_unref(sound);
        }
    }
    // The encoders may still hold packets, so both are flushed before the trailer closes the file.
    if (good)
        good = send(video, output, videoStream, nullptr) && (!audio || send(audio, output, audioStream, nullptr)) &&
               av_write_trailer(output) >= 0;
    // Reached after success and failure alike; the free functions accept pointers that were never
    // filled.
    av_frame_free(&frame);
    av_frame_free(&sound);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    // Null if the file was never opened. Freeing the format context does not close it, so this
    // comes first.
    if (output->pb)
        avio_closep(&output->pb);
    avformat_free_context(output);
    return good;
}

bool writeWave(const std::filesystem::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    // The fraction is cut off: 0.2 s gives 4410 samples, or 8820 bytes at two bytes each.
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(count);
    for (std::uint32_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
    const std::uint32_t bytes = count * 2;
    std::ofstream file(path, std::ios::binary);
    auto put32 = [&](std::uint32_t value) { file.write(reinterpret_cast<const char*>(&value), 4); };
    auto put16 = [&](std::uint16_t value) { file.write(reinterpret_cast<const char*>(&value), 2); };
    file.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header make 36. With 8820 bytes of samples it is 8856.
    put32(36 + bytes);
    file.write("WAVEfmt ", 8);
    // A format chunk of 16 bytes follows: PCM, one channel, the rate, 44100 bytes a second, 2
    // bytes a sample and 16 bits.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    file.write("data", 4);
    put32(bytes);
    file.write(reinterpret_cast<const char*>(samples.data()), bytes);
    // The stream remembers an earlier failure, so one check covers opening the file and the writes
    // that reported an error.
    return static_cast<bool>(file);
}

} // namespace corvella::test
