#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// OpenPGP packets: their framing (old and new length formats, partial lengths) and a bounded
// reader of their fields.
namespace digest::openpgp {

// Input that breaks the format or its bounds. Caught inside the OpenPGP reader and given back
// as an outcome; it never leaves it.
class Malformed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum PacketTag : int {
    kSignaturePacket = 2,
    kPublicKeyPacket = 6,
    kCompressedPacket = 8,
    kMarkerPacket = 10,
    kLiteralPacket = 11,
    kTrustPacket = 12,
    kUserIdPacket = 13,
    kPublicSubkeyPacket = 14,
    kUserAttributePacket = 17,
};

struct Packet {
    int tag = 0;
    std::string body;
};

// The packets of the bytes, one after the other. Raises Malformed on a broken header, a length
// past the end or a bound (kMaxPacketBytes, kMaxPartialChunks, maxPackets) exceeded.
std::vector<Packet> ReadPackets(std::string_view bytes, std::size_t maxPackets);

// Reads fields from a packet's body; any read past its end raises Malformed.
class FieldReader {
  public:
    explicit FieldReader(std::string_view data) : data_(data) {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::string_view Bytes(std::size_t size);
    // A multiprecision integer: its bit count, then its bytes (big-endian). The bytes.
    std::string_view Mpi();
    std::string_view Rest();
    bool AtEnd() const { return position_ == data_.size(); }
    std::size_t position() const { return position_; }

  private:
    std::string_view data_;
    std::size_t position_ = 0;
};

} // namespace digest::openpgp
