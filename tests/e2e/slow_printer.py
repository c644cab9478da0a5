#!/usr/bin/env python3
"""A printer slow to take its bytes: the reader of the named pipe FIFO keeps the pipe full with
bytes of its own, so that whoever writes to it must wait, until the file GO appears; then it drops
its own bytes and copies what was written to OUTPUT until the writer closes the pipe. It creates
OUTPUT.ready once the pipe is full and OUTPUT.done when it has finished.

Usage: slow_printer.py FIFO OUTPUT GO
"""
import fcntl
import os
import sys
import time

fifo, output, go = sys.argv[1:4]
reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
filler = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
fcntl.fcntl(filler, fcntl.F_SETPIPE_SZ, 4096)
held = 0
try:
    while True:
        held += os.write(filler, b"#" * 4096)
except BlockingIOError:
    pass
os.close(filler)   # the bytes stay in the pipe while it has a reader
open(output + ".ready", "w").close()

while not os.path.exists(go):
    time.sleep(0.02)

os.set_blocking(reader, True)
taken = b""
while True:
    chunk = os.read(reader, 65536)
    if not chunk:
        break
    taken += chunk
with open(output, "wb") as out:
    out.write(taken[held:])
open(output + ".done", "w").close()
