/*
 * Turns off Qt's shared-memory images through the process environment.
 */
#include "platform/x11/window_images.h"

#include <QByteArray>
#include <QtGlobal>

namespace vellumite {

void SendWindowImagesThroughConnection() {
  // Even an empty value counts as set and stays.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

}  // namespace vellumite
