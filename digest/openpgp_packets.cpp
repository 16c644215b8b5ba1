/*
 * Cuts a byte string into OpenPGP packets and reads fields out of them. ReadPackets walks the
 * input with one FieldReader, whose Bytes is the one place that moves the position and checks the
 * end; the integer reads go through it, so truncated input raises Malformed wherever it occurs.
 * Packet bodies are copied, while FieldReader hands out views into its input, which must outlive
 * them.
 */
#include "digest/openpgp_packets.hpp"

#include "digest/openpgp_limits.hpp"

namespace digest::openpgp {

std::uint8_t FieldReader::U8() { return static_cast<std::uint8_t>(Bytes(1)[0]); }

std::uint16_t FieldReader::U16() {
    const auto b = Bytes(2);
    return static_cast<std::uint16_t>((static_cast<unsigned char>(b[0]) << 8) |
                                      static_cast<unsigned char>(b[1]));
}

std::uint32_t FieldReader::U32() {
    const auto b = Bytes(4);
    std::uint32_t value = 0;
    for (const char c : b)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

std::string_view FieldReader::Bytes(std::size_t size) {
    // Subtracting keeps a huge size from wrapping, as position_ + size could; position_ never
    // passes data_.size().
    if (size > data_.size() - position_)
        throw Malformed("field past the end of its packet");
    const auto bytes = data_.substr(position_, size);
    position_ += size;
    return bytes;
}

std::string_view FieldReader::Mpi() {
    const unsigned bits = U16();
    if (bits > kMaxMpiBits)
        throw Malformed("integer too large");
    // Rounds bits up to bytes: 9 bits take (9 + 7) / 8 = 2 bytes, 0 bits give an empty view.
    return Bytes((bits + 7) / 8);
}

std::string_view FieldReader::Rest() { return Bytes(data_.size() - position_); }

std::vector<Packet> ReadPackets(std::string_view bytes, std::size_t maxPackets) {
    std::vector<Packet> packets;
    FieldReader reader(bytes);
    while (!reader.AtEnd()) {
        if (packets.size() >= maxPackets)
            throw Malformed("too many packets");
        const std::uint8_t header = reader.U8();
        if (!(header & 0x80))
            throw Malformed("not a packet header");
        Packet packet;
        if (header & 0x40) {
            packet.tag = header & 0x3F;
            std::size_t chunks = 0;
            while (true) {
                const std::uint8_t first = reader.U8();
                std::size_t length = 0;
                bool partial = false;
                if (first < 192) {
                    length = first;
                } else if (first < 224) {
                    // Two octets: 197 then 10 give (5 << 8) + 10 + 192 = 1482.
                    length = ((first - 192u) << 8) + reader.U8() + 192u;
                } else if (first == 255) {
                    length = reader.U32();
                } else {
                    // Partial: 0xE9 gives 1 << 9 = 512 bytes, and another length follows them.
                    length = std::size_t{1} << (first & 0x1F);
                    partial = true;
                }
                // The body so far is within the limit, so the subtraction cannot wrap.
                if (length > kMaxPacketBytes - packet.body.size())
                    throw Malformed("packet too large");
                if (++chunks > kMaxPartialChunks)
                    throw Malformed("too many partial lengths");
                packet.body.append(reader.Bytes(length));
                if (!partial)
                    break;
            }
        } else {
            // Old format: 0x99 gives tag 6 and length type 1, a two-octet length.
            packet.tag = (header >> 2) & 0x0F;
            std::size_t length = 0;
            switch (header & 3) {
            case 0: length = reader.U8(); break;
            case 1: length = reader.U16(); break;
            case 2: length = reader.U32(); break;
            default: length = bytes.size() - reader.position(); break; // to the end
            }
            if (length > kMaxPacketBytes)
                throw Malformed("packet too large");
            packet.body.assign(reader.Bytes(length));
        }
        packets.push_back(std::move(packet));
    }
    return packets;
}

} // namespace digest::openpgp
