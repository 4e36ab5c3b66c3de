// The author's cast from the Write tab: link a character to the open scene, open it from the sidebar,
// add traits and a relationship to another character, save, and find both after a restart.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, Key, Select, until } from "selenium-webdriver";
import { ok } from "./lib/app.mjs";
import { appLauncher } from "./lib/launcher.mjs";
import { clickWhenReady } from "./lib/page.mjs";
import { seedScene } from "./lib/records.mjs";
import { waitFor } from "./lib/wait.mjs";

const WAIT_MS = 20_000;
const HERO = "Mara Quill";
const FRIEND = "Tobin Ash";
const KEPT_TRAIT = "Stubborn";
const TYPED_TRAIT = "Curious";
const CLICKED_TRAIT = "Loyal";
const BOND = "Rival";
const BOND_TEXT = "They race for the same lighthouse post.";

const literal = (text) => JSON.stringify(text);
const dialog = By.xpath("//div[@role='dialog' and @aria-label='Edit Character']");
const inDialog = (xpath) => By.xpath(`//div[@role='dialog' and @aria-label='Edit Character']${xpath}`);
const charactersSection = By.xpath("//aside//button[.//span[normalize-space()='Characters']]");
const linkedHero = By.xpath(`//aside//button[@title='Click to edit character' and normalize-space()=${literal(HERO)}]`);

const { launch, restart } = appLauncher();

const click = (driver, locator) => clickWhenReady(driver, locator, WAIT_MS);

/** A project with one scene and two characters, the first with a trait already stored. */
async function seed(current) {
  const { projectId, sceneId } = await seedScene(current);
  const character = (name, traits) =>
    ok(
      current.invoke("create_character", {
        projectId,
        name,
        role: "Protagonist",
        description: null,
        appearance: null,
        traits,
        backstory: null,
      }),
    );
  const hero = await character(HERO, [KEPT_TRAIT]);
  const friend = await character(FRIEND, []);
  return { projectId, sceneId, heroId: hero.id, friendId: friend.id };
}

/** Opens the scene in write mode and the sidebar's characters section. */
async function openCharacters(driver, { projectId, sceneId }) {
  await driver.executeScript("window.location.hash = arguments[0];", `#/projects/${projectId}?mode=write&scene=${sceneId}`);
  await waitFor(driver, until.elementLocated(By.css('input[value="Night Watch"]')), WAIT_MS);
  await click(driver, charactersSection);
}

async function openHero(driver) {
  await click(driver, linkedHero);
  await waitFor(driver, until.elementLocated(dialog), WAIT_MS);
}

async function textsOf(driver, locator) {
  const elements = await driver.findElements(locator);
  return Promise.all(elements.map(async (element) => (await element.getAttribute("textContent")).trim()));
}

const traitChips = inDialog("//li");
const relationshipCards = inDialog("//li[@data-testid='relationship-card']");

test("traits and a relationship edited from the Write tab are there after a restart", async () => {
  let app = await launch();
  const ids = await seed(app);
  let { driver } = app;

  await openCharacters(driver, ids);
  await click(driver, By.xpath("//aside//button[normalize-space()='Add character']"));
  await click(driver, By.xpath(`//aside//div[@role='menu']//button[@role='menuitem'][.//span[normalize-space()=${literal(HERO)}]]`));
  await openHero(driver);

  await click(driver, inDialog("//button[@role='tab' and normalize-space()='Personality']"));
  await waitFor(driver, until.elementLocated(inDialog("//li[normalize-space()=" + literal(KEPT_TRAIT) + "]")), WAIT_MS);
  const traitField = await waitFor(driver, until.elementLocated(By.id("character-trait")), WAIT_MS);
  await traitField.sendKeys(TYPED_TRAIT, Key.ENTER);
  await waitFor(driver, until.elementLocated(inDialog(`//li[normalize-space()=${literal(TYPED_TRAIT)}]`)), WAIT_MS);
  await driver.findElement(By.id("character-trait")).sendKeys(CLICKED_TRAIT);
  await click(driver, inDialog("//input[@id='character-trait']/following-sibling::button[normalize-space()='Add']"));
  await waitFor(driver, until.elementLocated(inDialog(`//li[normalize-space()=${literal(CLICKED_TRAIT)}]`)), WAIT_MS);
  // Enter added a trait; it did not submit the dialog.
  assert.deepEqual(await textsOf(driver, traitChips), [KEPT_TRAIT, TYPED_TRAIT, CLICKED_TRAIT]);

  await click(driver, inDialog("//button[@role='tab' and starts-with(normalize-space(), 'Relationships')]"));
  await click(driver, inDialog("//button[normalize-space()='+ Add Relationship']"));
  const draft = "//div[@role='group' and @aria-label='Add relationship']";
  await new Select(await waitFor(driver, until.elementLocated(By.id("relationship-target")), WAIT_MS)).selectByVisibleText(FRIEND);
  await new Select(await driver.findElement(By.id("relationship-type"))).selectByVisibleText(BOND);
  await driver.findElement(By.id("relationship-description")).sendKeys(BOND_TEXT);
  await click(driver, inDialog(`${draft}//button[normalize-space()='Add']`));
  await waitFor(driver, until.elementLocated(relationshipCards), WAIT_MS);
  assert.deepEqual(await textsOf(driver, relationshipCards), [`${FRIEND}${BOND}${BOND_TEXT}`]);

  await click(driver, inDialog("//button[@type='submit' and normalize-space()='Save Changes']"));
  await waitFor(driver, async () => (await driver.findElements(dialog)).length === 0, WAIT_MS, "the dialog to close");

  app = await restart(app);
  driver = app.driver;
  const characters = await ok(app.invoke("list_characters", { projectId: ids.projectId }));
  assert.deepEqual(
    characters.map((character) => [character.name, character.traits]),
    [
      [HERO, [KEPT_TRAIT, TYPED_TRAIT, CLICKED_TRAIT]],
      [FRIEND, []],
    ],
  );
  const stored = await ok(app.invoke("list_character_relationships", { characterId: ids.heroId }));
  assert.deepEqual(
    stored.map((relationship) => [relationship.target_character_id, relationship.target_character_name, relationship.type, relationship.description]),
    [[ids.friendId, FRIEND, BOND, BOND_TEXT]],
  );

  await openCharacters(driver, ids);
  await openHero(driver);
  await click(driver, inDialog("//button[@role='tab' and normalize-space()='Personality']"));
  await waitFor(driver, until.elementLocated(inDialog(`//li[normalize-space()=${literal(CLICKED_TRAIT)}]`)), WAIT_MS);
  assert.deepEqual(await textsOf(driver, traitChips), [KEPT_TRAIT, TYPED_TRAIT, CLICKED_TRAIT]);
  await click(driver, inDialog("//button[@role='tab' and starts-with(normalize-space(), 'Relationships')]"));
  await waitFor(driver, until.elementLocated(relationshipCards), WAIT_MS);
  assert.deepEqual(await textsOf(driver, relationshipCards), [`${FRIEND}${BOND}${BOND_TEXT}`]);
});
