// The clone protocol of the radio: frames, sizes, time limits and pauses.
#pragma once

#include <cstdint>

namespace Clone {

// Frames and bytes (computer to radio unless noted).
constexpr std::uint8_t Ack = 0x06;          // both ways
constexpr std::uint8_t IdentRequest = 0x02; //
constexpr std::uint8_t ReadCommand = 0x52;  // "R", address high, address low, 08
constexpr std::uint8_t WriteCommand = 0x57; // "W", address high, address low, 08, 8 data bytes
constexpr std::uint8_t End = 0x45;          // "E"
constexpr char Handshake[] = "PROGRAM";     // sent one byte at a time
constexpr int HandshakeSize = 7;

constexpr int BlockSize = 8;
constexpr int BlockCount = 46;
constexpr int TransferSize = BlockCount * BlockSize; // radio addresses 0..367 = image offsets 16..383
constexpr int IdentReplySize = 16;                   // identification in bytes 1..4
constexpr int DataReplySize = 12;                    // 4 header bytes, then the 8 data bytes
constexpr int DataReplyHeader = 4;
constexpr int WriteFrameSize = 12;
constexpr int PasswordAddress = 328; // radio address of the password block
constexpr int ModelAddress = 320;    // radio address of the model block: "P", identification, band code
constexpr int SerialAddress = 336;   // radio address of the serial number, two blocks
constexpr int SerialSize = 16;

// Receiving: bytes are stored while fewer than RxLimit + 1 have come; a reply is processed only
// while RxCount <= RxLimit.
constexpr int RxBufferSize = 51;
constexpr int RxLimit = 48;
constexpr int ReadBufferSize = 416; // what a read copies to image offsets 16..431

constexpr int ProgressMaximum = 44;

// Time limits (one-shot timers), in milliseconds.
constexpr int HeadTimeMs = 500;      // handshake acknowledge, identification reply
constexpr int TryTimeMs = 450;       // each reply of the block transfer
constexpr int ReTimeMs = 500;        // restart after the first line error of a read
constexpr int CloseTimeMs = 300;     // the window closes itself
constexpr int ReadBackMs = 10000;    // the read-back after a write retries its handshake this long
constexpr int ProbeIntervalMs = 500; // a batch probes for radios at most this often

// Pauses, in milliseconds.
constexpr int HandshakePauseMs = 2;   // after each of the first six handshake bytes
constexpr int IdentPauseMs = 5;       // before the identification request
constexpr int SettlePauseMs = 50;     // after flushing, before the handshake
constexpr int StartPauseMs = 450;     // before an attempt
constexpr int NoAnswerPauseMs = 2500; // before telling that the radio did not answer

// Longest waits for the output to drain: 51 checks 20 ms apart (read), 101 checks 50 ms apart (write).
constexpr int ReadDrainLimitMs = 51 * 20;
constexpr int WriteDrainLimitMs = 101 * 50;

// Line settings: 2400 baud, 8 data bits, no parity, 2 stop bits, no flow control.
constexpr int BaudRate = 2400;
constexpr int BitsPerByte = 11; // start, 8 data, 2 stop

} // namespace Clone
