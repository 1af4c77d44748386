// The browser's side of the platform (see web.h). The page's own script
// (pre.js) mounts the storage and keeps the hooks called here.
#ifdef __EMSCRIPTEN__

#include "platform/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "levels/catalog.h"
#include "levels/levelsource.h"
#include "levels/startlevel.h"
#include "platform/sdl/sdl_platform.h"

namespace {

bool testClock_ = false;
uint32_t clock_ = 0;
uint32_t limit_ = UINT32_MAX;
uint64_t pumps_ = 0;

}  // namespace

extern "C" void rw_web_library();  // library.js

EM_JS(char*, rw_web_href, (), { return allocateUTF8(String(location.href)); });
EM_JS(char*, rw_web_page, (), { return allocateUTF8(location.origin + location.pathname); });

// Hands the thread to the browser. A wait of its own ends with a timer or at
// the first input, as SDL's waiting for events does on the desktop (the
// pointer is drawn by the game and must follow the mouse between the round's
// steps); no wait is a message to ourselves, which comes back after the
// browser's pending work without the 4 ms a chain of timers is held to.
EM_ASYNC_JS(void, rw_web_yield, (int ms), {
    // A hidden page shows nothing and takes no input: it looks at the world
    // once a second, or as soon as it is shown again.
    if (document.hidden) {
        await new Promise(function(resolve) {
            var timer = 0;
            function shown() {
                clearTimeout(timer);
                document.removeEventListener('visibilitychange', shown);
                resolve();
            }
            timer = setTimeout(shown, 1000);
            document.addEventListener('visibilitychange', shown);
        });
        return;
    }
    if (ms > 0) {
        // The listeners stay: adding and removing ten of them on every pump
        // made a paused round cost 8-12 % of a core instead of 5-6 %.
        var w = Module['rauchwegWait'];
        if (!w) {
            w = Module['rauchwegWait'] = {resolve : null, timer : 0};
            var soon = function() {
                // After SDL's own handlers have queued the event.
                if (w.resolve) setTimeout(w.wake, 0);
            };
            w.wake = function() {
                clearTimeout(w.timer);
                var r = w.resolve;
                w.resolve = null;
                if (r) r();
            };
            [
                'mousemove', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'touchstart',
                'touchend', 'keydown', 'keyup', 'wheel'
            ]
                .forEach(function(k) { window.addEventListener(k, soon); });
        }
        await new Promise(function(resolve) {
            w.resolve = resolve;
            w.timer = setTimeout(w.wake, ms);
        });
        return;
    }
    var ch = Module['rauchwegChannel'];
    if (!ch) {
        ch = Module['rauchwegChannel'] = new MessageChannel();
        ch.waiting = [];
        ch.port1.onmessage = function() {
            var w = ch.waiting.shift();
            if (w) w();
        };
    }
    await new Promise(function(resolve) {
        ch.waiting.push(resolve);
        ch.port2.postMessage(0);
    });
});

std::function<std::string()> lister_;
std::function<void()> relister_;
std::string answer_;  // what the last call from the page returned, kept for it to read

// For the page: its level list, and the check of a file the player uploads
// (written to kUpload first): its code, or "!" and the reason.
constexpr const char* kUpload = "/tmp/rauchweg-upload";
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* rw_web_levels() {
    answer_ = lister_ ? rw::cp1252::toUtf8(lister_()) : "";
    return answer_.c_str();
}
EMSCRIPTEN_KEEPALIVE void rw_web_relist() {
    if (relister_) relister_();
}
EMSCRIPTEN_KEEPALIVE const char* rw_web_upload_code() {
    std::ifstream in(kUpload, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string code, why;
    if (!rw::uploadedLevelCode(all.str(), code, why))
        answer_ = "!" + why;
    else
        answer_ = code;
    return answer_.c_str();
}
}

// For the page and its tests: the test clock, its limit and the pumps so far.
extern "C" {
EMSCRIPTEN_KEEPALIVE uint32_t rw_web_clock() {
    return clock_;
}
EMSCRIPTEN_KEEPALIVE void rw_web_set_limit(uint32_t limit) {
    limit_ = limit;
}
EMSCRIPTEN_KEEPALIVE double rw_web_pumps() {
    return double(pumps_);
}
}

namespace rw::web {

void start() {
    rw_web_library();
    testClock_ = EM_ASM_INT({ return Module.rauchwegTestClock ? 1 : 0; }) != 0;
    if (testClock_) {
        const double limit = EM_ASM_DOUBLE({ return Module.rauchwegLimit || -1; });
        if (limit >= 0 && limit < double(UINT32_MAX)) limit_ = uint32_t(limit);
    }
}

bool testClock() {
    return testClock_;
}

// SDL's own update puts the whole canvas each time (and yields to the page
// once more after it); the flames of the menu change a few strips of it.
EM_JS(void, rw_web_show,
      (const void* pixels, int pitch, int width, int height, const int* rects, int count), {
          var canvas = Module['canvas'];
          if (!canvas) return;
          var s = Module['rauchwegShow'];
          if (!s || s.canvas != canvas || s.width != width || s.height != height) {
              // Opaque and outside the page's own frames: the browser then
              // shows a put without compositing the page again, which halves
              // what an idle menu's flames cost it.
              var ctx = canvas.getContext('2d', {alpha : false, desynchronized : true});
              if (!ctx) return;
              var image = ctx.createImageData(width, height);
              s = Module['rauchwegShow'] = {
                  canvas : canvas,
                  ctx : ctx,
                  image : image,
                  data32 : new Uint32Array(image.data.buffer),
                  width : width,
                  height : height
              };
          }
          var src = HEAPU32;
          var out = s.data32;
          for (var k = 0; k < count; ++k) {
              var r = (rects >> 2) + 4 * k;
              var x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
              for (var row = y; row < y + h; ++row) {
                  var from = ((pixels + row * pitch) >> 2) + x, to = row * width + x;
                  // The unused byte becomes the canvas's opaque alpha.
                  for (var i = 0; i < w; ++i) out[to + i] = src[from + i] | 0xFF000000;
              }
          }
          // The browser copies every pixel a put names, and each put costs a
          // pass of its own: the menu's flames at its top and bottom as one
          // box would name the whole picture between them, each of their
          // strips alone would be a dozen puts. Strips go together while
          // their box is mostly changed pixels.
          var box = null;
          for (var k = 0; k <= count; ++k) {
              var r = (rects >> 2) + 4 * k, x = 0, y = 0, w = 0, h = 0;
              if (k < count) x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
              if (box && k < count) {
                  var l = Math.min(box.l, x), t = Math.min(box.t, y);
                  var rr = Math.max(box.r, x + w), b = Math.max(box.b, y + h);
                  if (2 * (box.area + w * h) >= (rr - l) * (b - t)) {
                      box = {l : l, t : t, r : rr, b : b, area : box.area + w * h};
                      continue;
                  }
              }
              if (box && box.area > 0)
                  s.ctx.putImageData(s.image, 0, 0, box.l, box.t, box.r - box.l, box.b - box.t);
              box = {l : x, t : y, r : x + w, b : y + h, area : w * h};
          }
      });

void showRects(const void* pixels, int pitch, int width, int height, const int* rects, int count) {
    rw_web_show(pixels, pitch, width, height, rects, count);
}

uint32_t clock() {
    return clock_;
}

void advance(bool hasDue, uint32_t due) {
    ++pumps_;
    if (!testClock_) return;
    // As the scripted platform of the tests does, so both show the same
    // frames at the same ticks.
    uint64_t target = hasDue ? due : uint64_t(clock_) + 10;
    target = std::max<uint64_t>(target, uint64_t(clock_) + 1);
    target = std::min<uint64_t>(target, limit_);
    clock_ = uint32_t(std::max<uint64_t>(target, clock_));
}

void sleep(uint32_t ms) {
    // The test clock does not wait for real time: a short turn is enough.
    rw_web_yield(testClock_ ? 0 : int(ms));
}

void persist() {
    EM_ASM({
        if (Module.rauchwegPersist) Module.rauchwegPersist();
    });
}

void toggleFullscreen() {
    EM_ASM({
        if (Module.rauchwegToggleFullscreen) Module.rauchwegToggleFullscreen();
    });
}

std::string pageLink() {
    char* href = rw_web_href();
    std::string link = href ? href : "";
    free(href);
    return link;
}

std::string pageAddress() {
    char* page = rw_web_page();
    std::string address = page ? page : "";
    free(page);
    return address;
}

bool copyText(const std::string& text) {
    return EM_ASM_INT(
               {
                   var t = UTF8ToString($0);
                   var failed = UTF8ToString($1);
                   if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
                   navigator.clipboard.writeText(t).catch(function(e) {
                       if (Module.rauchwegNotice) Module.rauchwegNotice(failed + e);
                   });
                   return 1;
               },
               text.c_str(), tr("Nicht in die Zwischenablage kopiert: ").c_str()) != 0;
}

void setLevelLister(std::function<std::string()> lister) {
    lister_ = std::move(lister);
}

void setLevelRelister(std::function<void()> relister) {
    relister_ = std::move(relister);
}

void notice(const std::string& text) {
    EM_ASM(
        {
            if (Module.rauchwegNotice) Module.rauchwegNotice(UTF8ToString($0));
        },
        text.c_str());
}

void ended(int status) {
    EM_ASM(
        {
            if (Module.rauchwegEnded) Module.rauchwegEnded($0);
        },
        status);
}

}  // namespace rw::web

#endif  // __EMSCRIPTEN__
