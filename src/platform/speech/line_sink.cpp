/*
 * Opens the stream and wraps it in a LineSink whose write function shares ownership of it,
 * flushing after each line.
 */
#include "platform/speech/line_sink.h"

namespace dxv {

std::unique_ptr<SpeechSink> OpenTranscript(const std::string& path, std::FILE* standardStream,
                                           std::string& error) {
    // The empty deleter keeps the standard stream open when the sink goes; an opened file gets
    // fclose instead.
    std::shared_ptr<std::FILE> file(standardStream, [](std::FILE*) {});
    if (path != "-") {
        file.reset(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file) {
            error = "cannot write the transcript " + path;
            return nullptr;
        }
    }
    return std::make_unique<LineSink>([file](const std::string& line) {
        std::fputs(line.c_str(), file.get());
        std::fputc('\n', file.get());
        std::fflush(file.get());
    });
}

} // namespace dxv
