// Records made and read back through the real commands, the way the tests seed a project.
import { ok } from "./app.mjs";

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
 * Reads with `read` every 250 ms until `check` answers something, which this answers; fails with
 * the last read after `timeout` ms.
 */
export async function waitForStored(read, check, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const data = await read();
    const found = check(data);
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`not stored: ${JSON.stringify(data)}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}
