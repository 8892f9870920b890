#pragma once
// Stand-in for CoreMIDI's packet lists: the records (4-byte packed, as on
// macOS) and the functions that build a list.
#include "../../corefoundation/MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UInt64 MIDITimeStamp;

#pragma pack(push, 4)
typedef struct MIDIPacket {
  MIDITimeStamp timeStamp;
  UInt16 length;
  Byte data[256];
} MIDIPacket;

typedef struct MIDIPacketList {
  UInt32 numPackets;
  MIDIPacket packet[1];
} MIDIPacketList;
#pragma pack(pop)

// The packet after pkt in a list: packets take only the bytes they hold
// (unaligned on Intel, rounded up to 4 bytes on ARM).
static inline MIDIPacket* MIDIPacketNext(const MIDIPacket* pkt) {
#if defined(__arm__) || defined(__aarch64__)
  return (MIDIPacket*)(((uintptr_t)&pkt->data[pkt->length] + 3) & ~(uintptr_t)3);
#else
  return (MIDIPacket*)&pkt->data[pkt->length];
#endif
}

// Empties the list; returns the first packet, to be passed to MIDIPacketListAdd.
MIDIPacket* MIDIPacketListInit(MIDIPacketList* pktlist);
// Adds one event (or part of a system-exclusive message) at time; returns the
// packet to pass next time, or NULL when the listSize bytes hold no room for it.
MIDIPacket* MIDIPacketListAdd(MIDIPacketList* pktlist, ByteCount listSize, MIDIPacket* curPacket, MIDITimeStamp time,
                              ByteCount nData, const Byte* data);

#ifdef __cplusplus
}
#endif
