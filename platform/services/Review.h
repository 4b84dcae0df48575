#pragma once
// The store's in-app review service: prepare a review request, then launch it with the
// prepared request. Each step answers later (a ReviewOperation), with success or an error text.
//
// The desktop has no store review flow: DesktopReviewManager answers every step with an error
// at once, so the game falls back to opening its store page. Tests hand the game a fake.

#include <memory>
#include <optional>
#include <string>

namespace bl {

// The prepared request that a launch needs.
struct ReviewInfo {
    std::string Token;
};

// One answer still to come. Done once answered; Error is empty on success.
struct ReviewOperation {
    bool Done = false;
    std::string Error;
    std::optional<ReviewInfo> Info;  // set by a successful preparation

    void Succeed(std::optional<ReviewInfo> info = {}) {
        Done = true;
        Error.clear();
        Info = std::move(info);
    }
    void Fail(std::string error) {
        Done = true;
        Error = error.empty() ? std::string("review failed") : std::move(error);
    }
};

using ReviewOperationPtr = std::shared_ptr<ReviewOperation>;

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    // Asks the store to prepare a review request.
    virtual ReviewOperationPtr RequestReviewFlow() = 0;
    // Shows the review with a prepared request (none when the preparation failed).
    virtual ReviewOperationPtr LaunchReviewFlow(const std::optional<ReviewInfo>& info) = 0;
};

// No store on the desktop: every step fails at once with "in-app review not available".
class DesktopReviewManager : public ReviewManager {
public:
    static constexpr const char* c_error = "in-app review not available";
    ReviewOperationPtr RequestReviewFlow() override;
    ReviewOperationPtr LaunchReviewFlow(const std::optional<ReviewInfo>& info) override;
};

}  // namespace bl
