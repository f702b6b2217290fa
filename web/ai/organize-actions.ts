// The actions of a run and the page's choices they come from.

export const ORGANIZE_ACTIONS = ['organizeFolders', 'renameBookmarks', 'addTags'] as const;
export type OrganizeAction = (typeof ORGANIZE_ACTIONS)[number];

export interface AiActions {
  organizeFolders: boolean;
  renameBookmarks: boolean;
  addTags: boolean;
  reorganizeAll: boolean;
}

export const initialAiActions: AiActions = {
  organizeFolders: true,
  renameBookmarks: false,
  addTags: false,
  reorganizeAll: false,
};

/** The chosen actions, always in member order whatever order they were ticked in. */
export function chosenActions(actions: AiActions): OrganizeAction[] {
  return ORGANIZE_ACTIONS.filter((action) => actions[action]);
}

export function canOrganize(actions: AiActions, isOrganizing: boolean): boolean {
  return !isOrganizing && chosenActions(actions).length > 0;
}
