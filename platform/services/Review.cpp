/*
 * Answers both review steps with an operation that has already failed, so a caller finds it done
 * at once.
 */
#include "platform/services/Review.h"

namespace bl {

namespace {
ReviewOperationPtr Failed() {
    auto op = std::make_shared<ReviewOperation>();
    op->Fail(DesktopReviewManager::c_error);
    return op;
}
}  // namespace

ReviewOperationPtr DesktopReviewManager::RequestReviewFlow() {
    return Failed();
}

ReviewOperationPtr DesktopReviewManager::LaunchReviewFlow(const std::optional<ReviewInfo>&) {
    return Failed();
}

}  // namespace bl
