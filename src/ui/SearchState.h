#pragma once

// State of the search page.
struct SearchState {};
