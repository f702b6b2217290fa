import type { ReactNode } from 'react';
import { joinClassNames } from '../controls';
import { AboutTab } from './about-tab';
import { AiTab } from './ai-tab';
import { GeneralTab } from './general-tab';
import { GitHubTab } from './github-tab';
import type { SettingsTabId } from './settings-fragment';
import { settingsTabs } from './settings-tabs';
import { useKeyEntry, type KeyEntry } from './use-key-entry';
import { useSettingsTab } from './use-settings-tab';

const content: Record<SettingsTabId, (keyEntry: KeyEntry) => ReactNode> = {
  general: () => <GeneralTab />,
  ai: (keyEntry) => <AiTab keyEntry={keyEntry} />,
  github: () => <GitHubTab />,
  about: () => <AboutTab />,
};

export function SettingsPage() {
  const { active, fragmentRead, choose } = useSettingsTab();
  const keyEntry = useKeyEntry();
  return (
    <div className="flex h-full flex-col">
      <div
        role="tablist"
        data-settings-tabs=""
        data-ready={fragmentRead ? 'true' : 'false'}
        className={joinClassNames('flex shrink-0 gap-1 border-b px-4', !fragmentRead && 'pointer-events-none opacity-50')}
      >
        {settingsTabs.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={id === active}
            data-tab={id}
            onClick={() => choose(id)}
            className={joinClassNames(
              '-mb-px flex items-center gap-2 border-b-2 px-3 py-3 text-sm font-medium transition-colors',
              id === active ? 'border-primary text-foreground' : 'border-transparent text-muted-foreground hover:text-foreground',
            )}
          >
            <Icon className="size-4" />
            {label}
          </button>
        ))}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div role="tabpanel" data-tab-panel={active} className="mx-auto max-w-2xl space-y-6 p-6 lg:p-10">
          {content[active](keyEntry)}
        </div>
      </div>
    </div>
  );
}
