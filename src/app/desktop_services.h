// What the reader hands to the desktop: web and mail links, sounds, programs, media files
// and a second instance of itself. Behind an interface so tests can watch the requests; the
// program wires the real implementation.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lectorn {

class TDesktopServices {
public:
    virtual ~TDesktopServices() = default;
    // A web or mail address, with the desktop's default program; false when the desktop has
    // none for it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // A wave file, fire and forget; silently nothing where there is no sound output.
    virtual void PlaySound(const std::string& file) = 0;
    // A program with its arguments, never through a shell.
    virtual void StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // A MIDI or video file, with the desktop's media player.
    virtual void PlayMedia(const std::string& file) = 0;
    // This program again, with one book as its argument, its window at (left, top).
    virtual void StartSelf(const std::string& book, int left, int top) = 0;
};

std::unique_ptr<TDesktopServices> MakeDesktopServices();

} // namespace lectorn
