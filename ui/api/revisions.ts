// Scene revisions (history of a scene's or a perspective's text).
import { call } from "./commandMap";

export function listRevisions(sceneId: string, perspectiveId?: string | null) {
  return call("list_revisions", { sceneId, perspectiveId: perspectiveId ?? null });
}

export function getRevision(revisionId: string) {
  return call("get_revision", { revisionId });
}

export function createManualRevision(sceneId: string, label?: string | null, perspectiveId?: string | null) {
  return call("create_manual_revision", { sceneId, label: label ?? null, perspectiveId: perspectiveId ?? null });
}

export function createAutoRevision(sceneId: string, contentHash: string, perspectiveId?: string | null) {
  return call("create_auto_revision", { sceneId, contentHash, perspectiveId: perspectiveId ?? null });
}

export function restoreRevision(sceneId: string, revisionId: string) {
  return call("restore_revision", { sceneId, revisionId });
}
