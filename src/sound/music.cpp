// Background music: the folder named in the settings, played piece after piece,
// round and round, moved on only by watchMusic.
#include "sound/music.h"

#include "platform/platform.h"

namespace rw {

BackgroundMusic::BackgroundMusic(Platform& p) : p_(p) {
    // The Game builds this before anything else; the settings store is the only
    // thing touched here.
    musicPath_ = p_.settings().get("KRM2003", "Settings", "MusicPath", "");
    musicOn_ = !musicPath_.empty() && musicPath_ != "none";
    // A folder written with a trailing slash names the same folder; the file
    // paths are built with one slash of our own.
    while (musicPath_.size() > 1 && musicPath_.back() == '/') musicPath_.pop_back();
}

void BackgroundMusic::startMusic() {
    if (!musicOn_) return;
    started_ = true;
    listing_ = p_.listFolder(musicPath_, "*");
    size_t count = listing_.size();
    p_.seedRandom(p_.secondsSinceMidnight());
    size_t k = size_t(p_.rnd() * double(count));
    if (count == 0) {
        // Nothing to play now; the folder is looked at again after a rest.
        resting_ = true;
        restUntil_ = p_.tickCount() + kRetryMs;
        return;
    }
    if (k >= count) k = count - 1;
    pos_ = k;
    playMusicFile(musicPath_ + "/" + listing_[pos_]);
}

std::string BackgroundMusic::nextName() {
    if (pos_ + 1 < listing_.size()) return listing_[++pos_];
    // Back at the start the folder is read anew, so files added or removed while
    // the game runs are noticed once per round.
    listing_ = p_.listFolder(musicPath_, "*");
    pos_ = 0;
    return listing_.empty() ? std::string() : listing_[0];
}

void BackgroundMusic::watchMusic() {
    if (!musicOn_ || !started_) return;
    if (resting_) {
        if (int32_t(p_.tickCount() - restUntil_) < 0) return;
        resting_ = false;
        failsInRow_ = 0;
    } else {
        // A format that cannot tell its position is over only once it stops sounding.
        bool playing = p_.musicPlaying();
        double d = 0, c = 0;
        bool ended = p_.musicDuration(d) && p_.musicPosition(c) && c >= d;
        if (playing && !ended) {
            seenPlaying_ = true;
            failsInRow_ = 0;
            return;
        }
        // A piece may well have played to its end unseen: the menu and the
        // highscore screen do not look after the music. One that rendered and
        // had a length counts as played.
        if (seenPlaying_ || hasLength_)
            failsInRow_ = 0;
        else
            ++failsInRow_;
        // Every file of the folder failed in a row: rest instead of trying them
        // all again on every pump.
        if (failsInRow_ >= listing_.size() && failsInRow_ > 0) {
            p_.musicStop();
            resting_ = true;
            restUntil_ = p_.tickCount() + kRetryMs;
            return;
        }
    }
    std::string name = nextName();
    if (name.empty()) {
        p_.musicStop();
        resting_ = true;
        restUntil_ = p_.tickCount() + kRetryMs;
        return;
    }
    playMusicFile(musicPath_ + "/" + name);
}

void BackgroundMusic::playMusicFile(const std::string& file) {
    p_.musicStop();
    seenPlaying_ = false;
    hasLength_ = false;
    if (p_.musicPlay(file)) {
        p_.musicSetVolume(0);
        double d = 0;
        hasLength_ = p_.musicDuration(d) && d > 0;
    }
}

void BackgroundMusic::stopMusic() {
    if (!musicOn_) return;
    p_.musicStop();
    started_ = false;
}

}  // namespace rw
