#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TAudioDevice;

// One playable copy of a sound. Play starts it from the beginning (a copy
// still playing starts over); it must be safe to call from any thread.
class TSoundStream {
public:
    virtual ~TSoundStream() = default;
    virtual void Play() = 0;
    virtual bool IsPlaying() const = 0;
};

// An ordered list of copies of one sound and a current position in it. Play
// starts the copy at the position and moves on, wrapping from the last copy
// to the first, so that as many plays as there are copies can overlap.
//
// Filling (LoadFile, Add, Clear) happens before the ring is played from other
// threads. Play itself takes no lock and allocates nothing, and may be called
// from several threads at once.
class TSoundRing {
public:
    // The number of copies the program keeps of each sound.
    static constexpr int DefaultCopies = 10;

    TSoundRing() = default;
    ~TSoundRing();
    TSoundRing(const TSoundRing&) = delete;
    TSoundRing& operator=(const TSoundRing&) = delete;

    // Decodes the file once (format from its contents) and appends `copies`
    // streams of it on the device, all sharing the decoded samples. Returns
    // false and adds nothing when the device is null or the file cannot be
    // read; error (when given) then holds the reason. The streams keep the
    // device open.
    bool LoadFile(const std::shared_ptr<TAudioDevice>& device, const std::string& path,
                  int copies = DefaultCopies, std::string* error = nullptr);

    // Appends a stream.
    void Add(std::unique_ptr<TSoundStream> stream);
    // Releases every stream; the position goes back to the first.
    void Clear();

    // Starts the stream at the current position and advances the position.
    // Does nothing on an empty ring.
    void Play();

    std::size_t Count() const { return Streams.size(); }
    bool IsEmpty() const { return Streams.empty(); }
    // Whether any stream of the ring is still sounding.
    bool IsPlaying() const;

private:
    std::vector<std::unique_ptr<TSoundStream>> Streams;
    std::atomic<std::size_t> Position = 0;
};
