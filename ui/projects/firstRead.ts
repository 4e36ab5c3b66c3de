// The projects list read while the interface is still starting, so that the home page's first
// picture already holds the author's projects instead of an empty list replaced a moment later.
// Only the home page's first mount uses it; every later visit reads afresh.
import { listProjects } from "../api/projects";
import type { Project } from "../api/records";

export interface FirstRead {
  list: Promise<Project[]>;
  /** Set once the reply is in. */
  settled?: Project[];
}

let first: FirstRead | null = null;

/** True when the window opens on the home page: an empty hash route or "/", with or without a query. */
export function opensOnHome(hash: string): boolean {
  const path = hash.replace(/^#/, "").split("?")[0];
  return path === "" || path === "/";
}

/**
 * Starts the read and settles, never rejecting, once the reply is in or `limitMs` have passed, so
 * that a slow or failed read only brings back the empty first picture.
 */
export function readProjectsFirst(limitMs: number): Promise<void> {
  const read: FirstRead = { list: listProjects() };
  first = read;
  const arrived = read.list.then(
    (projects) => {
      read.settled = projects;
    },
    () => undefined,
  );
  return Promise.race([arrived, new Promise<void>((resolve) => setTimeout(resolve, limitMs))]);
}

/** The list the first picture shows: the early reply when it is in, else nothing yet. */
export function settledFirstList(): Project[] | undefined {
  return first?.settled;
}

/** The early read for the home page's first mount, handed out once; null when there is none. */
export function takeFirstRead(): FirstRead | null {
  const read = first;
  first = null;
  return read;
}
