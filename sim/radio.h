// The radio's side of the clone protocol, free of I/O and of time: bytes in, replies out, with the
// faults a test may ask for. quellor-radio-sim puts it on a pseudo-terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Faults; a block is counted from 0 (radio address / 8).
struct TSimFaults {
    int NoiseBytes = 0;      // bytes of noise before the handshake acknowledge
    int LateAckMs = 0;       // an acknowledge this much late...
    int LateAckBlock = -1;   // ...after this block (-1: the handshake acknowledge)
    bool NoAnswer = false;   // never answers
    int ShortIdent = -1;     // bytes of the identification reply actually sent (-1: all 16)
    int DropReplyBlock = -1; // no answer to the request or frame of this block
    int WrongAckBlock = -1;  // answers this block with 15 instead of the acknowledge
    int HangUpBlock = -1;    // the line goes dead at this block
    int ExtraReplyBytes = 0; // bytes added to every data reply
    int WrongByteBlock = -1; // acknowledges the write frame of this block but keeps a wrong byte
    int RestartMs = -1;      // answers nothing this long after the End of a write, as if restarting
    int SwapMs = -1;         // after a write and its read-back, gone this long; then the next radio,
                             // of another serial number, is there
};

struct TSimReply {
    std::vector<std::uint8_t> Bytes;
    int DelayMs = 0;     // on top of the turnaround
    bool HangUp = false; // the line goes dead instead of an answer
};

class TSimRadio {
public:
    static constexpr int MemorySize = 368; // radio addresses 0..367
    using TMemory = std::array<std::uint8_t, MemorySize>;

    // `ident`: the four characters of the identification reply.
    TSimRadio(const TMemory& memory, const std::string& ident, const TSimFaults& faults);

    // One byte from the computer at `nowMs` (any clock that only goes forward); the radio's
    // answer, if any.
    std::optional<TSimReply> Receive(std::uint8_t byte, std::int64_t nowMs = 0);
    // The line has been quiet for a while: a frame begun is dropped.
    void Idle();

    const TMemory& Memory() const { return Mem; }
    // Radios seen so far: 1, and one more after each swap.
    int RadioNumber() const { return Number; }
    // The serial number that follows `serial` (16 bytes): its last number counted up, or "2" after it.
    static std::array<std::uint8_t, 16> NextSerial(const std::uint8_t* serial);
    // True once after each session that ended with End or a hang-up.
    bool TakeSessionEnded();
    // A short description of the last frame handled, for the log.
    const std::string& LastEvent() const { return Event; }

private:
    enum class State { Idle, IdentRequest, IdentAck, Command, Frame, DataAck };

    std::optional<TSimReply> Handshake();
    std::optional<TSimReply> FrameComplete();
    std::optional<TSimReply> AckOf(int block);
    std::vector<std::uint8_t> IdentReply() const;

    void EndOfSession(std::int64_t nowMs);

    TMemory Mem;
    TMemory Initial; // what the next radio of a swap holds, but for its serial number
    std::string Ident;
    TSimFaults Faults;
    State St = State::Idle;
    int Matched = 0; // characters of "PROGRAM" seen in a row
    std::vector<std::uint8_t> FrameBytes;
    std::size_t FrameSize = 0;
    int Block = -1;
    bool Ended = false;
    std::string Event;
    std::int64_t DeafUntil = 0; // answers nothing before this time
    bool SwapPending = false;   // the next radio is there once DeafUntil has passed
    int Number = 1;
    // This session: a write frame came; the blocks read. Before: a write ended with End.
    bool SessionWrote = false;
    std::array<bool, MemorySize / 8> SessionRead{};
    bool Written = false;
};
