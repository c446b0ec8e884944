// enemies.h -- fliers and ground emplacements: movement, fire patterns, drawing.
#pragma once

// Enemy patterns: the spawn code of the map cell that released the enemy.
constexpr int PATTERN_STRAIGHT = 1;  // flier coming straight down
constexpr int PATTERN_SWAY = 2;      // flier swaying about a centre line
constexpr int PATTERN_DRIFT = 3;     // flier drifting to the middle once low enough
constexpr int PATTERN_GROUND = 4;    // ground emplacement riding the scrolling map

// Kinds of a ground emplacement's two records.
constexpr int KIND_BASE = 0;
constexpr int KIND_TURRET = 1;

// Shots fired by all turrets since the count last wrapped; outlives a game.
extern int turretBurstCount;

void UpdateEnemies();
void DrawEnemyShadows();
void DrawEnemies();  // also advances each flier's spinning layer
