// The one holder of a project's card places is its rows in the project store: the surface draws its
// cards from them, and every place the surface reports, and every list the view stores itself, is
// written there and into the local cache, their backing, before it is sent. So a remount, a
// reopened project and a restart draw what the saves send. Beside the store this keeps, per
// project, what the native side answered for last: a layout report equal to that is not sent, and
// a failed save is sent again with the newest places.
import { saveCanvasPositions } from "../api/canvas";
import { createSaveLane } from "../api/saveLane";
import type { ProjectStore } from "../shared/projectStore";
import { applyCachedPositions, saveCachedPositionList, storesSamePlaces, type SavedPosition } from "./model/positions";
import { withListedPlaces } from "./model/records";

export const REPORT_DELAY_MS = 2000;

interface PlacesRoad {
  /** The store of the project's open workspace, the holder. */
  store: ProjectStore | null;
  /** The list the native side answered for last (at first the rows the project was read with). */
  confirmed: readonly SavedPosition[];
  /** The cards of the surface drawn last, as they stand. */
  surface: (() => SavedPosition[]) | null;
  /** The surface changed since its places were last taken: its report waits in the lane. */
  reportWaiting: boolean;
}

const roads = new Map<string, PlacesRoad>();

function roadOf(projectId: string): PlacesRoad {
  let road = roads.get(projectId);
  if (!road) {
    road = { store: null, confirmed: [], surface: null, reportWaiting: false };
    roads.set(projectId, road);
  }
  return road;
}

function hold(projectId: string, road: PlacesRoad, list: SavedPosition[]): void {
  road.store?.setState((current) => withListedPlaces(current, list));
  saveCachedPositionList(projectId, list);
}

/** A list to store as it stands, or the surface's report, whose places are taken when it is sent. */
type PlacesSend = { list: SavedPosition[] } | "report";

// Keyed by project: a report is read when sent, so its retry carries the newest places; a list
// still waiting for its retry lands even after the view has gone.
const positionSaves = createSaveLane<PlacesSend>({
  send: (projectId, value) => {
    const road = roadOf(projectId);
    let list: SavedPosition[];
    if (value === "report") {
      road.reportWaiting = false;
      if (!road.surface) return Promise.resolve();
      list = road.surface();
      hold(projectId, road, list);
      if (storesSamePlaces(list, road.confirmed)) return Promise.resolve();
    } else {
      list = value.list;
    }
    return saveCanvasPositions(projectId, list).then(() => {
      road.confirmed = list;
    });
  },
  onFailure: (_key, error) => console.error("Failed to save canvas positions:", error),
});

const asSaved = (rows: readonly SavedPosition[]): SavedPosition[] =>
  rows.map(({ entity_type, entity_id, x, y, width, height, collapsed }) => ({
    entity_type,
    entity_id,
    x,
    y,
    width,
    height,
    collapsed,
  }));

/**
 * Makes the store the holder of the project's places before the surface first draws: the cached
 * places join the rows the whole-project read gave. Places found only in the cache (a save that
 * failed or never landed before the last close) are stored again now, since the surface may never
 * report a layout that would send them.
 */
export function openCanvasPlaces(store: ProjectStore, projectId: string): void {
  const known = roads.has(projectId);
  const road = roadOf(projectId);
  road.store = store;
  const read = asSaved(store.getState().positions);
  store.setState((current) => applyCachedPositions(current, projectId));
  // This page has held the project's places before: what it sent has landed or is on its way.
  if (known) return;
  road.confirmed = read;
  const shown = asSaved(store.getState().positions);
  if (!storesSamePlaces(shown, read)) holdPlaces(projectId, shown);
}

/** Places to store as they stand now (a save the view makes itself): held, cached and sent. */
export function holdPlaces(projectId: string, list: SavedPosition[]): void {
  const road = roadOf(projectId);
  road.reportWaiting = false;
  hold(projectId, road, list);
  positionSaves.push(projectId, { list });
}

/** The surface's cards changed: they are read and sent after the pause, unless that stores nothing new. */
export function reportPlaces(projectId: string, read: () => SavedPosition[]): void {
  const road = roadOf(projectId);
  road.surface = read;
  road.reportWaiting = true;
  positionSaves.schedule(projectId, "report", REPORT_DELAY_MS);
}

/** A waiting report starts its pause again (the cards were rebuilt). */
export function renewPlacesReport(projectId: string): void {
  if (roads.get(projectId)?.reportWaiting) positionSaves.schedule(projectId, "report", REPORT_DELAY_MS);
}

/** Drops the waiting report: the caller sends the places itself. */
export function cancelPlacesReport(projectId: string): void {
  const road = roads.get(projectId);
  if (!road?.reportWaiting) return;
  road.reportWaiting = false;
  const dropped = positionSaves.cancel(projectId);
  // Only the report is withdrawn: a list given meanwhile (a retry) still goes.
  if (dropped && dropped !== "report") positionSaves.push(projectId, dropped);
}

/** The surface is gone: a report still waiting takes its places now, so the next drawing shows them. */
export function releaseSurface(projectId: string): void {
  const road = roads.get(projectId);
  if (road?.reportWaiting && road.surface) holdPlaces(projectId, road.surface());
}

/** Resolves true once the places sent last have landed, false when that save failed. */
export function placesSettled(projectId: string): Promise<boolean> {
  return positionSaves.flush(projectId);
}
