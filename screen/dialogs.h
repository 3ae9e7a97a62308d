// The dialog primitives in one include: the message line, the error line and the input line.
#pragma once

#include "screen/input_line.h"
#include "screen/message_line.h"
