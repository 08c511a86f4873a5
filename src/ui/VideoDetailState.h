#pragma once

// State of the video page.
struct VideoDetailState {};
