#pragma once
// Photo sharing. Holds the path of the last screen capture; sharing does
// nothing while there is no capture file.
#include <string>

namespace game {

class FacebookHelper {
public:
    static FacebookHelper* getInstance();

    void init();
    void requestPostPermission();
    // Shares the stored capture as a photo with `title`.
    void dialogPhoto(const std::string& title);
    // The screen-capture report: keeps the path on success, clears it on failure.
    void afterCaptureScreen(bool ok, const std::string& path);
    const std::string& getCapturePath() const { return capturePath_; }

private:
    FacebookHelper() = default;
    std::string capturePath_;
};

}  // namespace game
