#pragma once

// State of the user centre page.
struct MineState {};
