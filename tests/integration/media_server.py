#!/usr/bin/env python3
"""Local media server for the player integration tests and benchmarks.

Serves the files of a folder (with Content-Length, without Range support)
and a few special paths, on 127.0.0.1 at a port chosen by the system:

  /live.ts          endless MPEG-TS made by ffmpeg in real time, no length
  /broken.ts        the same, cut off after about two seconds
  /cbr.ts           live MPEG-TS at a constant 1000 kbit/s (800 kbit/s video,
                    128 kbit/s audio, padded to the mux rate), no length
  /radio.mp3        live MP3 sound alone at 128 kbit/s, no length
  /late-sound.ts    live MPEG-TS whose sound starts two seconds after its
                    picture (its first sound packet is sent two seconds
                    after the first picture), no length
  /loop/<file>?seconds=<n>
                    the folder's MPEG-TS <file> sent over and over in real
                    time for n seconds (at most 1200; 60 without), no length:
                    a live stream of any picture and rate, copied, not encoded
  /status/<code>    an empty answer with that HTTP status
  /silent           accepts the request and never answers
  /slow/<s>/live.ts answers the live MPEG-TS after <s> seconds of silence
  /drop/<name>.ts   live MPEG-TS that breaks off when the test asks (see
                    /fault/) the first time <name> is asked for, and plays on
                    when asked again
  /gone/<name>.ts   the same, but asked again it answers 404 (never comes back)
  /stall/<name>.ts  the same, but asked to fail it stops sending and keeps the
                    connection open; asked again it plays on
  /fault/<kind>/<name>.ts
                    makes that fault stream's first sending fail now: 200 when
                    it is being sent, 404 when not

  /connections/<path>
                    "<asked> <open>": how many connections asked for /<path>
                    (the query not counted) and how many of them are still
                    open (their answers still being sent)

Prints "PORT <n>" on its first line once it listens. Every stream and wait is
bounded, and the server ends when its standard input closes.
"""

import http.server
import os
import socketserver
import subprocess
import sys
import threading
import time

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."
LIVE_SECONDS = 60
LOOP_MAX_SECONDS = 1200
BROKEN_SECONDS = 2
SILENT_SECONDS = 30

# The fault streams already asked for, each with the event that makes its
# first sending fail, so the second request of each can be answered
# differently from the first.
faults = {}
faults_lock = threading.Lock()

# Per path: [connections that asked for it, those still being answered].
connections = {}
connections_lock = threading.Lock()


def count_connection(path, change):
    with connections_lock:
        counts = connections.setdefault(path, [0, 0])
        if change > 0:
            counts[0] += 1
        counts[1] += change


def first_request(name):
    """The new fault event when name is asked for the first time, else None."""
    with faults_lock:
        if name in faults:
            return None
        faults[name] = threading.Event()
        return faults[name]


def start_fault(name):
    with faults_lock:
        event = faults.get(name)
    if event is None:
        return False
    event.set()
    return True


VIDEO_SRC = ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25"]
AUDIO_SRC = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"]

# Live streams: content type and the ffmpeg arguments after the sources.
LIVE = {
    "ts": ("video/mp2t", VIDEO_SRC + AUDIO_SRC,
           ["-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2", "-f", "mpegts"]),
    # Every packet is flushed, so the bytes arrive at the stream's own rate.
    "cbr": ("video/mp2t", VIDEO_SRC + AUDIO_SRC,
            ["-c:v", "mpeg2video", "-g", "12", "-b:v", "800k", "-minrate", "800k",
             "-maxrate", "800k", "-bufsize", "400k", "-c:a", "mp2", "-b:a", "128k",
             "-f", "mpegts", "-muxrate", "1000k", "-flush_packets", "1"]),
    # The sound input starts two seconds late and the muxer waits for
    # nothing, so the picture's packets go out first.
    "late": ("video/mp2t", VIDEO_SRC + ["-itsoffset", "2"] + AUDIO_SRC,
             ["-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2", "-max_interleave_delta", "1",
              "-f", "mpegts"]),
    "mp3": ("audio/mpeg", AUDIO_SRC,
            ["-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3", "-flush_packets", "1"]),
}


def ffmpeg_loop(path, seconds):
    return subprocess.Popen(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-stream_loop", "-1",
         "-i", path, "-t", str(seconds), "-c", "copy", "-f", "mpegts", "pipe:1"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def ffmpeg_live(kind, seconds):
    _, sources, output = LIVE[kind]
    return subprocess.Popen(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-re", *sources,
         "-t", str(seconds), *output, "pipe:1"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, format, *args):
        pass

    def stream(self, seconds, kind="ts", proc=None, fault=None, then_stall=False):
        """Sends a live stream; with a fault event, sending ends once it is set."""
        self.send_response(200)
        self.send_header("Content-Type", LIVE[kind][0])
        self.end_headers()
        proc = proc or ffmpeg_live(kind, seconds)
        try:
            while fault is None or not fault.is_set():
                chunk = proc.stdout.read1(65536)
                if not chunk:
                    break
                self.wfile.write(chunk)
                self.wfile.flush()
            if then_stall:
                # Not a byte more, and the connection stays open.
                proc.kill()
                time.sleep(SILENT_SECONDS)
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            proc.kill()
            proc.wait()
        self.close_connection = True

    def loop(self, target):
        name, _, query = target.partition("?")
        seconds = LIVE_SECONDS
        if query.startswith("seconds="):
            seconds = min(LOOP_MAX_SECONDS, max(1, int(query[len("seconds="):])))
        path = os.path.join(ROOT, os.path.basename(name))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        return self.stream(seconds, "ts", ffmpeg_loop(path, seconds))

    def fault(self, kind, name):
        event = first_request(kind + "/" + name)
        if event is not None:
            return self.stream(LIVE_SECONDS, fault=event, then_stall=(kind == "stall"))
        if kind == "gone":
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        return self.stream(LIVE_SECONDS)

    def do_GET(self):
        if self.path.startswith("/connections/"):
            path = self.path[len("/connections"):]
            with connections_lock:
                asked, still_open = connections.get(path, [0, 0])
            body = f"{asked} {still_open}".encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        path = self.path.partition("?")[0]
        count_connection(path, 1)
        try:
            return self.answer()
        finally:
            count_connection(path, -1)

    def answer(self):
        if self.path == "/live.ts":
            return self.stream(LIVE_SECONDS)
        if self.path == "/broken.ts":
            return self.stream(BROKEN_SECONDS)
        if self.path == "/cbr.ts":
            return self.stream(LIVE_SECONDS, "cbr")
        if self.path == "/late-sound.ts":
            return self.stream(LIVE_SECONDS, "late")
        if self.path == "/radio.mp3":
            return self.stream(LIVE_SECONDS, "mp3")
        if self.path.startswith("/loop/"):
            return self.loop(self.path[len("/loop/"):])
        if self.path.startswith("/status/"):
            code = int(self.path.split("/")[2])
            self.send_response(code)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        parts = self.path.split("/")
        if len(parts) == 3 and parts[1] in ("drop", "gone", "stall") and parts[2].endswith(".ts"):
            return self.fault(parts[1], parts[2])
        if len(parts) == 4 and parts[1] == "fault":
            self.send_response(200 if start_fault(parts[2] + "/" + parts[3]) else 404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if len(parts) == 4 and parts[1] == "slow" and parts[3] == "live.ts":
            time.sleep(min(float(parts[2]), SILENT_SECONDS))
            return self.stream(LIVE_SECONDS)
        if self.path == "/silent":
            time.sleep(SILENT_SECONDS)
            self.close_connection = True
            return
        return super().do_GET()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # Players close connections mid-file when they stop or seek.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT", server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # the test closes our input when it is done
    server.shutdown()


if __name__ == "__main__":
    main()
