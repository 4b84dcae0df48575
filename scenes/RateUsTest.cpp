/*
 * Waits in a coroutine, so Start returns at once, then asks for a review through the static call,
 * which finds the window itself and does nothing if none has started.
 */
#include "scenes/RateUsTest.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/store/DataFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/RateUsWindow.h"

void RateUsTest::Start() {
    StartCoroutine(Wait());
}

bl::Routine RateUsTest::Wait() {
    co_await bl::WaitForSeconds{c_delay_seconds};
    RateUsWindow::ActiveWindow(true);
}
