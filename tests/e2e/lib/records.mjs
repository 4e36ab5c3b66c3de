// Records made and read back through the real commands, the way the tests seed a project.
import { ok } from "./app.mjs";
import { waitFor } from "./wait.mjs";

/** A scene in `chapterId` with every optional field left empty; answers the stored scene. */
export function createScene(app, chapterId, title, content = null) {
  return ok(app.invoke("create_scene", { chapterId, title, content, mood: null, timeOfDay: null, status: null, povCharacterId: null, imageUrl: null }));
}

/** A project with one book, one chapter and one scene, by their titles; answers their ids. */
export async function seedScene(
  app,
  { project: projectTitle = "Harbour Lights", book: bookTitle = "Book One", chapter: chapterTitle = "Fog", scene: sceneTitle = "Night Watch", content = null } = {},
) {
  const project = await ok(app.invoke("create_project", { title: projectTitle, genres: [] }));
  const book = await ok(app.invoke("create_book", { projectId: project.id, title: bookTitle, description: null, imageUrl: null }));
  const chapter = await ok(app.invoke("create_chapter", { bookId: book.id, title: chapterTitle, summary: null, imageUrl: null }));
  const scene = await createScene(app, chapter.id, sceneTitle, content);
  return { projectId: project.id, bookId: book.id, chapterId: chapter.id, sceneId: scene.id };
}

/** The stored text of a scene, "" when it has none. */
export async function storedSceneContent(app, sceneId) {
  const scene = await ok(app.invoke("get_scene", { sceneId }));
  return scene.content ?? "";
}

/**
 * Reads with `read` until `check` answers something, which this answers; fails with the last read
 * after `timeout` ms.
 */
export function waitForStored(read, check, timeout) {
  let data;
  // A read every 250 ms: each is a round trip through the page the test drives.
  const stored = async () => check((data = await read())) || null;
  return waitFor(null, stored, timeout, () => `a stored state; last read: ${JSON.stringify(data)}`, 250);
}
