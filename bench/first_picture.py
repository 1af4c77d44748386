#!/usr/bin/env python3
"""Seconds from starting a program to its first picture on the X screen
($DISPLAY): the whole root window is read about every millisecond until it
differs from what it showed before the start. The program is ended after it
and the screen is awaited back as it was. Usage: first_picture.py CMD [ARG...]"""
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time

x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XDestroyImage = None  # a macro in Xlib; the image's own destroy hook is used below


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
root = x.XDefaultRootWindow(display)
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF


def screen(w=640, h=480):
    p = x.XGetImage(display, root, 0, 0, w, h, ALL_PLANES, ZPIXMAP)
    img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    img.destroy_image(p)
    return data


before = screen()
t0 = time.monotonic()
proc = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while screen() == before:
    if proc.poll() is not None:
        sys.exit("the program ended before it showed anything")
    if time.monotonic() - t0 > 30:
        proc.kill()
        sys.exit("no picture after 30 s")
    time.sleep(0.001)
t1 = time.monotonic()
proc.send_signal(signal.SIGTERM)
try:
    proc.wait(5)
except subprocess.TimeoutExpired:
    proc.kill()
    proc.wait()
deadline = time.monotonic() + 5
while screen() != before and time.monotonic() < deadline:
    time.sleep(0.01)
print("%.4f" % (t1 - t0))
