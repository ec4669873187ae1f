#pragma once
// How the window images reach the X server.
//
// Every keystroke repaints the band of rows that the keystroke before it
// had just sent. With the images in memory shared with the server, Qt must
// wait for the server (a round trip) before it may write into a part the
// server may still be reading; through the connection, the pixels are
// copied out after the paint and nothing waits. For the small bands of
// typing that halves the time from the key to the pixels; a whole window's
// repaint costs a little more.

namespace vellumite {

// To be called before the application object is made. Leaves a choice the
// user made in the environment (QT_XCB_NO_MITSHM) as it stands.
void SendWindowImagesThroughConnection();

}  // namespace vellumite
