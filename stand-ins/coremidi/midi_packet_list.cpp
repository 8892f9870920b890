// CoreMIDI stand-in: building packet lists.
#include <CoreMIDI/CoreMIDI.h>
#include <stddef.h>
#include <string.h>

namespace {
constexpr ByteCount PacketListMaxSize = 65536;
constexpr ByteCount PacketHeaderSize = offsetof(MIDIPacket, data);

bool IsSysExPart(const Byte* data, ByteCount n) { return n > 0 && (data[0] == 0xF0 || data[0] < 0x80 || data[n - 1] == 0xF7); }

// Packets after the first may sit unaligned: their fields are read and
// written bytewise.
MIDITimeStamp PacketTime(const Byte* packet) {
  MIDITimeStamp time;
  memcpy(&time, packet + offsetof(MIDIPacket, timeStamp), sizeof time);
  return time;
}
UInt16 PacketLength(const Byte* packet) {
  UInt16 length;
  memcpy(&length, packet + offsetof(MIDIPacket, length), sizeof length);
  return length;
}
}  // namespace

extern "C" MIDIPacket* MIDIPacketListInit(MIDIPacketList* pktlist) {
  if (!pktlist) return nullptr;
  pktlist->numPackets = 0;
  return &pktlist->packet[0];
}

extern "C" MIDIPacket* MIDIPacketListAdd(MIDIPacketList* pktlist, ByteCount listSize, MIDIPacket* curPacket,
                                         MIDITimeStamp time, ByteCount nData, const Byte* data) {
  if (!pktlist || !curPacket || !data || nData == 0 || nData > 0xFFFF) return nullptr;
  if (listSize > PacketListMaxSize) listSize = PacketListMaxSize;
  Byte* base = (Byte*)pktlist;
  Byte* end = base + listSize;
  Byte* cur = (Byte*)curPacket;
  if (cur < base + offsetof(MIDIPacketList, packet) || cur > end) return nullptr;

  // The same time as the current packet, and neither side a piece of system
  // exclusive: the event joins that packet.
  UInt16 curLength = pktlist->numPackets > 0 ? PacketLength(cur) : 0;
  // Joined packets stay within the 256 data bytes receivers expect.
  if (pktlist->numPackets > 0 && PacketTime(cur) == time && !IsSysExPart(cur + PacketHeaderSize, curLength) &&
      !IsSysExPart(data, nData) && curLength + nData <= sizeof curPacket->data) {
    Byte* at = cur + PacketHeaderSize + curLength;
    if (at + nData > end) return nullptr;
    memcpy(at, data, nData);
    UInt16 length = (UInt16)(curLength + nData);
    memcpy(cur + offsetof(MIDIPacket, length), &length, sizeof length);
    return curPacket;
  }

  Byte* at = cur;
  if (pktlist->numPackets > 0) {
    at = cur + PacketHeaderSize + curLength;
#if defined(__arm__) || defined(__aarch64__)
    at = (Byte*)(((uintptr_t)at + 3) & ~(uintptr_t)3);
#endif
  }
  MIDIPacket* next = (MIDIPacket*)at;
  if (at + PacketHeaderSize + nData > end) return nullptr;
  // The packet may sit unaligned: write its fields bytewise.
  memcpy(at + offsetof(MIDIPacket, timeStamp), &time, sizeof time);
  UInt16 length = (UInt16)nData;
  memcpy(at + offsetof(MIDIPacket, length), &length, sizeof length);
  memcpy(at + PacketHeaderSize, data, nData);
  pktlist->numPackets++;
  return next;
}
