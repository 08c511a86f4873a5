#pragma once

// State of the home page.
struct HomePageState {};
