#pragma once

#include <optional>

// A workload is a function that measures one figure, and a row in the table of Main.cpp.

namespace Vorna {

/// Empty when the workload could not run, which it has then explained on the standard error stream.
using Figure = std::optional<double>;

/// 20,000 vertices with a normal and a tangent, each moved by 4 of 64 bones, on one thread.
Figure MeasureSkinning();
/// 1,000 new wrapped labels of 40 characters in a frame, laid out, built into meshes and expired: milliseconds.
Figure MeasureTextLayout();

// The grid games, played by the real player; their figures are the median milliseconds of a frame.
/// A 100 x 100 grid, culled, lit, sorted and submitted to the null device.
Figure MeasureCrowd();
/// A 50 x 40 grid drawn through OpenGL and presented.
Figure MeasureDrawing();
/// The same grid drawn through Direct3D.
Figure MeasureDrawingThroughDirect3D();
/// The time per cube of a 316 x 316 grid over that of the 100 x 100 one.
Figure MeasureScaling();

/// 10,000 objects whose scripts each turn their own transform every frame, in batch mode: the time of a frame.
Figure MeasureScripts();
/// The same with the profiler recording every frame into a log file: its time of a frame over that of the plain one.
Figure MeasureProfiledScripts();
/// Ten scripts, each an OnGUI of 30 labels, buttons and toggles, one text changing every frame: layout and repaint
/// of a frame, in batch mode; and drawn through OpenGL and presented, at 640 x 480.
Figure MeasureGUI();
Figure MeasureGUIDrawing();

/// `Application.LoadLevel` of a level that holds the 100 x 100 grid, until its objects are active; batch mode: the
/// median milliseconds of several loads.
Figure MeasureLoading();
/// A game of one script that quits in its first frame, in batch mode: the milliseconds from starting the player to its
/// exit, the median of several runs.
Figure MeasureStarting();
/// The peak resident megabytes of that game's run.
Figure MeasureMemory();
/// The sample, windowed with OpenGL and without the driver's shader cache: the seconds from starting the player to the
/// first frame of the level that it has presented, the median of several runs.
Figure MeasureFirstFrame();

/// 1,000 boxes settling in a stack among 2,000 static primitives and 100 trigger spheres, scripts hearing the touches;
/// batch mode: the median milliseconds of the first 120 physics steps.
Figure MeasurePhysics();
/// The same stack once every box sleeps.
Figure MeasurePhysicsAsleep();
/// Closest-hit rays among the 2,000 static primitives: the nanoseconds of one.
Figure MeasureRaycasts();
/// Closest-hit rays at one mesh collider of 100,352 triangles, with face and place in it: the nanoseconds of one.
Figure MeasureMeshRaycasts();
/// Cooking that mesh into the stream and creating its collision mesh: the milliseconds.
Figure MeasureCooking();
/// 100 characters moved once a frame among the 2,000 static primitives; batch mode: the median milliseconds of a
/// frame's moves.
Figure MeasureControllers();

/// 10 emitters of 500 live particles, emitted, animated and written as billboards into the null device's dynamic
/// buffer under one camera: the milliseconds of a frame.
Figure MeasureParticles();
/// One emitter of 16,250 particles drawn back to front, the camera circling it: the milliseconds of a frame.
Figure MeasureSortedParticles();
/// 2,000 falling particles of a world particle collider over a box floor, one ray each a frame: the milliseconds of a
/// frame.
Figure MeasureCollidingParticles();
/// 200 skeletons of 60 bones, each under two looping states on layer 0 and one over half its bones on layer 1,
/// sampled and written: the milliseconds of one frame's animation update.
Figure MeasureAnimation();
/// One skeleton of 60 bones under 40 states on 4 layers, which take the general mixing: the microseconds of a sample.
Figure MeasureAnimationMixing();
/// `AudioManager::Update` over 100 moving 3D sources and a moving listener, on the silent output: the microseconds of
/// one frame.
Figure MeasureAudio();
/// A frame of a 1280 x 720 movie of 30 frames a second and about 5 Mbit/s, in memory: decoded, converted and uploaded
/// to the null device. The median milliseconds of a frame.
Figure MeasureMovie();
/// The colour conversion of one 1280 x 720 frame: the nanoseconds of a pixel.
Figure MeasureColorConversion();

/// A terrain of 513 x 513 heights and five splats, drawn with a pixel error of 5 and the base map beyond 200 under a
/// sun, the camera flying a loop 20 units above it: the median milliseconds of a frame, on the null device; drawn
/// through OpenGL and presented; and on the null device while a script writes a 64 x 64 block of heights every frame.
Figure MeasureTerrain();
Figure MeasureTerrainDrawing();
Figure MeasureTerrainEditing();
/// That terrain with 10,000 trees of two kinds: meshes to 40, a cross-fade of 10, billboards to 1,000, at most 50 mesh
/// trees; on the null device, and drawn through OpenGL and presented.
Figure MeasureForest();
Figure MeasureForestDrawing();

/// A 50 MB web data archive of a level's files, from memory into memory until complete, over liblzma alone decoding
/// its body.
Figure MeasureUnpacking();
/// The same archive over loopback HTTP, from the download's creation until it is done, over the same.
Figure MeasureArchiveDownload();
/// The same download written into the content cache, until its entry is in place, over the same.
Figure MeasureCachedArchiveDownload();
/// A 50 MB plain file over loopback HTTP into memory, from the download's creation to its end: the median
/// milliseconds of several.
Figure MeasureFetching();

// Networked games of real players on the loopback.
/// A batch-mode server that moves 1,000 delta-compressed transform views every frame, with a state pass every frame,
/// to 16 bare kit clients: the median milliseconds of its frames.
Figure MeasureStateSending();
/// A client player applying those: the median milliseconds of its frames.
Figure MeasureStateReceiving();
/// 10,000 RPCs of an int, a float, a 16-character string and a Vector3 from a client to a server script in one frame:
/// the microseconds of one, from the first arrival to the last.
Figure MeasureRPCs();
/// The base map of a terrain at 1024 x 1024, blended from eight 512 x 512 splats by alphamaps of 512, on one thread:
/// the milliseconds of one computation.
Figure MeasureBaseMap();
/// The detail mesh of one 8 x 8-cell patch of grass quads, 255 to a cell and so cut to the vertex budget: the
/// microseconds of one generation.
Figure MeasureGrassPatch();

} // namespace Vorna
