#pragma once

#include <memory>

#include "platform/sdk/NativeAdRecord.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace sdk {

// The network's video player for one advertisement.
class NativeAdVideoView : public ui::View {
  public:
    static std::shared_ptr<NativeAdVideoView> make(const gfx::Rect& frame, NativeAdRecordPtr record);
    NativeAdVideoView(const gfx::Rect& frame, NativeAdRecordPtr record)
        : View(frame), record_(std::move(record)) {}

    const NativeAdRecordPtr& record() const { return record_; }
    bool autoPlay() const { return autoPlay_; }
    void setAutoPlay(bool autoPlay) { autoPlay_ = autoPlay; }
    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }

  private:
    NativeAdRecordPtr record_;
    bool autoPlay_ = true;
    bool playing_ = false;
};

// The network's web page for an advertisement of web material.
class NativeAdWebView : public ui::View {
  public:
    static std::shared_ptr<NativeAdWebView> make(const gfx::Rect& frame, NativeAdRecordPtr record);
    NativeAdWebView(const gfx::Rect& frame, NativeAdRecordPtr record)
        : View(frame), record_(std::move(record)) {}

    const NativeAdRecordPtr& record() const { return record_; }

  private:
    NativeAdRecordPtr record_;
};

// One native advertisement on screen, combined from the host's parts; each part may be missing.
class NativeAdView : public ui::View {
  public:
    struct Parts {
        std::shared_ptr<ui::Label> brandName;
        std::shared_ptr<ui::Label> title;
        std::shared_ptr<ui::Label> text;
        std::shared_ptr<ui::ImageView> icon;
        std::shared_ptr<ui::ImageView> mainImage;
        std::shared_ptr<NativeAdVideoView> video;
        std::shared_ptr<NativeAdWebView> web;
    };

    // The parts are added as subviews, keeping the frames their maker gave them.
    static std::shared_ptr<NativeAdView> make(const gfx::Rect& frame, Parts parts);
    NativeAdView(const gfx::Rect& frame, Parts parts);

    // The network's large play button, drawn over a video's main image.
    static ui::Image largePlayImage();

    // Fills the parts from the record. False when there is nothing to show it in.
    bool loadAndDisplay(NativeAdRecordPtr record);

    const Parts& parts() const { return parts_; }
    const NativeAdRecordPtr& record() const { return record_; }

  private:
    Parts parts_;
    NativeAdRecordPtr record_;
};

}  // namespace sdk
