// enemies.h -- fliers and ground emplacements: movement, fire patterns, drawing.
#pragma once

// Shots fired by all turrets since the count last wrapped; outlives a game.
extern int turretBurstCount;

void UpdateEnemies();
void DrawEnemyShadows();
void DrawEnemies();
