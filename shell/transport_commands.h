#pragma once
// The main window's mail commands: deliver (send, then receive), receive and
// send, for the current account. Each opens the transport's window with its
// progress bar and Cancel button and returns at once; the list and the
// preview follow when the run is over, and an error is shown naming the
// server. While a run is going, a second command brings its window forward.

namespace vellumite {

class MainWindow;

bool DeliverCommand(MainWindow& window);
bool ReceiveCommand(MainWindow& window);
bool SendCommand(MainWindow& window);

}  // namespace vellumite
