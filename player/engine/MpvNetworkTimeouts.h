#pragma once

#include <QByteArray>

namespace kestova {

// One bound for every network source, whatever its protocol: a server that
// takes the connection and then says nothing for the network time-out is
// given up. Each protocol is reached where it can be:
// - HTTP and HTTPS: libmpv's own network-timeout;
// - what FFmpeg's stream layer opens for libmpv (MMS over TCP, RTMP, and
//   the connections under HTTPS): FFmpeg's rw_timeout, which a protocol
//   hands on to every connection it opens beneath it;
// - the demuxers that open their own connections (RTSP): their socket
//   time-out;
// - MMS over HTTP (also mms://) opens its HTTP connection without any of
//   the caller's options, so nothing bounds a silent server there: the
//   player gives up a network source that has not opened a little after
//   the time-out (openingDeadlineMs).
namespace networktimeout {

// For libmpv's "stream-lavf-o", beside the protocols allowed there.
QByteArray streamOptions(double seconds);
// For libmpv's "demuxer-lavf-o", likewise.
QByteArray demuxerOptions(double seconds);
// How long after its start a network source may still be opening; 0: no
// bound (no time-out set). The margin lets the protocols that bound
// themselves fail first, with their own evidence.
int openingDeadlineMs(double seconds);

} // namespace networktimeout

} // namespace kestova
