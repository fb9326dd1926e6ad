// The sound output, built as a module of its own and loaded on the first sound: Qt
// Multimedia and the audio libraries behind it cost the program a third of its start-up,
// and most books never play a sound. The entry points are plain C so the loader can
// resolve them by name.
#pragma once

extern "C" {

// A player for wave files; destroy it with LectornSoundDestroy.
void* LectornSoundCreate();
// Plays a file (UTF-8 path) fire and forget, stopping what the player was playing.
void LectornSoundPlay(void* player, const char* file);
void LectornSoundDestroy(void* player);

// A media player for background sound, in any format the system can decode. It reports,
// from the event loop and never from inside a call, the end of each open and of each play:
// notify(context, 1) on success, notify(context, 0) when the file cannot be opened or played.
// Reports of a file closed since are dropped. Destroy it with LectornMediaDestroy.
typedef void (*TLectornMediaNotify)(void* context, int success);
void* LectornMediaCreate(TLectornMediaNotify notify, void* context);
void LectornMediaOpen(void* player, const char* file);
void LectornMediaPlay(void* player);
void LectornMediaClose(void* player);
void LectornMediaDestroy(void* player);
}

namespace lectorn {

// The module's file name, looked up beside the program and in the installed module folder.
constexpr const char* kSoundModuleName = "liblectorn_sound.so";
using TSoundCreate = void* (*)();
using TSoundPlay = void (*)(void*, const char*);
using TSoundDestroy = void (*)(void*);
using TMediaCreate = void* (*)(TLectornMediaNotify, void*);
using TMediaOpen = void (*)(void*, const char*);
using TMediaAction = void (*)(void*);

} // namespace lectorn
