// The playback stream; see CMusicStream.h.
#include "CMusicStream.h"

#include <new>

namespace {

// The module that holds this code; with addReference, a reference on it that a thread
// drops as it ends (FreeLibraryAndExitThread).
HMODULE ThisModule(bool addReference)
{
    HMODULE module = nullptr;
    // The function's own address selects this library; leaving out UNCHANGED_REFCOUNT makes the
    // call itself add the reference.
    DWORD flags =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | (addReference ? 0 : GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
    ::GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

std::atomic<MusicThreadStartFn> threadStart{&::CreateThread};
std::atomic<MusicDecoderWaitsFn> decoderWaits{nullptr};

}  // namespace

// Null puts CreateThread back, so the slot is never empty.
void SetMusicThreadStart(MusicThreadStartFn start) { threadStart.store(start ? start : &::CreateThread); }

void SetMusicDecoderWaits(MusicDecoderWaitsFn hook) { decoderWaits.store(hook); }

void CMusicStream::TellDecoderWaits(void* self)
{
    // Read once into a local, so a hook cleared by another thread between test and call is not
    // called as null.
    if (const MusicDecoderWaitsFn hook = decoderWaits.load())
        hook(static_cast<CMusicStream*>(self)->id_);
}

CMusicStream::CMusicStream() = default;

CMusicStream::~CMusicStream()
{
    CloseFile();
    CWaveOutput::Release(output_);
}

int CMusicStream::Open(const char* path, int loop, MusicDoneFn done, void* context, int id, int volume)
{
    file_ =
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    LARGE_INTEGER size{};
    // An empty file cannot be mapped; the SIZE_MAX test keeps the size_t casts below from cutting
    // the length in a 32-bit build.
    if (file_ == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file_, &size) || size.QuadPart <= 0 ||
        uint64_t(size.QuadPart) > SIZE_MAX) {
        CloseFile();
        return 0;
    }
    mapping_ = ::CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    view_ = mapping_ ? static_cast<const uint8_t*>(::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    Mp3AudioSpan span;
    if (!view_ || !FindAudioSpan(decoder_, view_, size_t(size.QuadPart), &span) ||
        !walk_.Open(&decoder_, view_ + span.start, span.length)) {
        CloseFile();
        return 0;
    }

    const MpegFrameInfo& first = walk_.FirstFrame();
    output_ = new (std::nothrow) CWaveOutput;
    pcm_ = new (std::nothrow) uint8_t[size_t(walk_.PcmBytes())];
    done_ = done;
    context_ = context;
    id_ = id;
    loop_ = loop;
    // The sign carries the mute state: -40 starts muted at volume 40.
    mute_ = volume < 0;
    bool ready = output_ && pcm_ && output_->Open(first.channels, first.sampleRate, 16, walk_.PcmBytes());
    if (ready)
        output_->SetVolume(volume < 0 ? -volume : volume);
    // On failure the caller still owns the stream; output_ is cleared so that the destructor does
    // not release it twice.
    if (!ready || !StartThreads()) {
        CWaveOutput::Release(output_);
        output_ = nullptr;
        CloseFile();
        return 0;
    }
    return 1;
}

bool CMusicStream::StartThreads()
{
    // The decode thread is made first, held, so that a failure to make the output thread
    // leaves only it to end, and it can be ended at once.
    HMODULE module = ThisModule(true);
    const MusicThreadStartFn start = threadStart.load();
    decodeThread_ = start(nullptr, 0, DecodeThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!decodeThread_) {
        ::FreeLibrary(module);
        return false;
    }
    // A second reference: each thread drops its own as it exits.
    ThisModule(true);
    HANDLE output = start(nullptr, 0, OutputThreadProc, this, 0, nullptr);
    if (!output) {
        ::FreeLibrary(module);
        // Set before the resume, so the first DecodeFrame returns 0 and the thread runs straight
        // to its end. It calls CloseFile on its way out, and Open's later call finds nothing left
        // to close.
        stop_ = 1;
        ::ResumeThread(decodeThread_);
        ::WaitForSingleObject(decodeThread_, INFINITE);
        ::CloseHandle(decodeThread_);
        decodeThread_ = nullptr;
        return false;
    }
    ::CloseHandle(output);
    ::ResumeThread(decodeThread_);
    // The output thread waits for the decode thread before it clears decodeThread_, so the handle
    // stayed valid up to the resume. From then on the stream may be deleted at any moment, and no
    // member may be touched here.
    return true;
}

void CMusicStream::SetVolume(int volume)
{
    // Finish clears output_ under the same lock, so a late volume change finds either a live
    // output or null.
    CSingleLock hold(&outputLock_, TRUE);
    if (output_)
        output_->SetVolume(volume);
}

int CMusicStream::DecodeFrame()
{
    if (stop_ || !walk_.Next(pcm_))
        return 0;
    // A muted frame is decoded and dropped: the position moves on, and the frame still counts for
    // DecodeLoop.
    if (!mute_)
        output_->PutBuffer(pcm_, &CMusicStream::TellDecoderWaits, this);
    return 1;
}

void CMusicStream::DecodeLoop()
{
    for (;;) {
        int frames = 0;
        while (DecodeFrame()) ++frames;
        // A pass without a frame would loop without end.
        if (!loop_ || stop_ || frames == 0)
            break;
        walk_.Rewind();
    }
    output_->PutBuffer(nullptr);
    CloseFile();
}

DWORD WINAPI CMusicStream::DecodeThreadProc(void* self)
{
    static_cast<CMusicStream*>(self)->DecodeLoop();
    // The output thread frees the stream only after this thread has ended.
    ::FreeLibraryAndExitThread(ThisModule(false), 0);
}

DWORD WINAPI CMusicStream::OutputThreadProc(void* self)
{
    auto* stream = static_cast<CMusicStream*>(self);
    stream->output_->PlayLoop();
    ::WaitForSingleObject(stream->decodeThread_, INFINITE);
    ::CloseHandle(stream->decodeThread_);
    stream->decodeThread_ = nullptr;
    // Before the delete, because the manager's list points at this stream until done_ takes the
    // entry off; the other order would let a stop or volume call reach freed memory.
    stream->Finish();
    delete stream;
    ::FreeLibraryAndExitThread(ThisModule(false), 0);
}

void CMusicStream::Finish()
{
    CWaveOutput* output = nullptr;
    {
        CSingleLock hold(&outputLock_, TRUE);
        output = output_;
        output_ = nullptr;
    }
    // Outside outputLock_, as is done_: the manager calls SetVolume with its list held, and done_
    // takes that list lock, so holding outputLock_ here could deadlock the two threads.
    CWaveOutput::Release(output);
    if (done_)
        done_(context_, id_);
}

void CMusicStream::CloseFile()
{
    // Every field is reset once freed, so repeated calls do no harm: DecodeLoop closes the file
    // when decoding ends, and the destructor calls this again.
    delete[] pcm_;
    pcm_ = nullptr;
    if (view_)
        ::UnmapViewOfFile(view_);
    view_ = nullptr;
    if (mapping_)
        ::CloseHandle(mapping_);
    mapping_ = nullptr;
    if (file_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}
