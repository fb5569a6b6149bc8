// mimosa-capture: the game's own start-up, frame loop and shutdown, headless, on a simulated
// clock, with scripted keys, screenshots and JSON dumps at chosen frames (tools/capture/Capture.h).
//
//   mimosa-capture [--frames N] [--frame-ms MS] [--seed S] [--data DIR] [--profile DIR]
//                  [--press F:KEY]... [--shot F:FILE.png]... [--dump F:FILE.json]...
//   mimosa-capture --help   (every option and the key names --press accepts)
#include "tools/capture/Capture.h"

int main(int argc, char** argv) { return capture::main(argc, argv); }
