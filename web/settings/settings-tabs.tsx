import type { ComponentType } from 'react';
import { Info, Settings, Sparkles } from 'lucide-react';
import { GitHubTabIcon } from './github-mark';
import { SETTINGS_TAB_IDS, type SettingsTabId } from './settings-fragment';
import { tabLabels } from './settings-texts';

export interface SettingsTab {
  id: SettingsTabId;
  label: string;
  icon: ComponentType<{ className?: string }>;
}

const icons: Record<SettingsTabId, SettingsTab['icon']> = { general: Settings, ai: Sparkles, github: GitHubTabIcon, about: Info };

export const settingsTabs: readonly SettingsTab[] = SETTINGS_TAB_IDS.map((id) => ({ id, label: tabLabels[id], icon: icons[id] }));
