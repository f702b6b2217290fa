import type { ComponentProps } from 'react';
import { joinClassNames } from './join-class-names';

export function Label({ className, ...props }: ComponentProps<'label'>) {
  return (
    <label
      className={joinClassNames(
        'text-sm font-medium leading-none [:disabled+&]:cursor-not-allowed [:disabled+&]:opacity-70 group-data-[disabled=true]:cursor-not-allowed group-data-[disabled=true]:opacity-70',
        className,
      )}
      {...props}
    />
  );
}
